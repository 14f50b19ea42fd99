// What makes two submissions the same game: a SHA-256 over the play itself,
// not over the journal's bytes. It covers the digest of the starting state
// (the city's name is part of it) and every line after it as the game's
// writer would write it again: each month's inputs, its autosave option,
// minutes and saves, the generator's state, every draw and reseed, the
// autosave and end marks and the state's digest; each save and load by
// their digests; the end and its score. Left out are the program's name and
// the names of save files: the same game recompressed, written by another
// build or saved under another name gives the same digest.
#pragma once

#include <string>

#include "storage/journal_file.h"

namespace tg::hall {

// 64 lower-case hex digits.
std::string GameDigestOf(const journal::Journal& journal);

}  // namespace tg::hall
