// What makes two submissions the same game: a SHA-256 over what decided its
// outcome, not over the journal's bytes. It covers the starting state
// without the city's name, each month's inputs, autosave option, minutes and
// saves, every draw's range and result in order (where the step reseeded,
// but not with what), where the autosave and the end fell among the draws
// and whether the autosave was written; each save by the minutes and count
// it kept, each load by its place; the end and its score. Left out is
// whatever the play does not hang on: the city's name, the program, the
// names of save files, the seeds and the generator's state (only what they
// drew counts), and the states' digests (the replay has proven that they
// follow from the rest). The same play under another name, with other clock
// readings that drew the same, recompressed or written by another build
// gives the same digest.
#pragma once

#include <string>

#include "storage/journal_file.h"

namespace tg::hall {

// 64 lower-case hex digits.
std::string GameDigestOf(const journal::Journal& journal);

}  // namespace tg::hall
