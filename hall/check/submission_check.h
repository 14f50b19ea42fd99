// Proves a submission: the record file must pass every check of its format,
// and the journal must replay exactly, from a new game in January 1900 to a
// finished game, ending where the record file says (city, score, figures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hall/entry.h"
#include "storage/chronicle_history.h"
#include "storage/outcome.h"

namespace tg::hall {

struct SubmissionLimits {
    std::size_t MaxRecordBytes = std::size_t{8} * 1024;
    std::size_t MaxJournalBytes = 4u << 20;
    double MaxReplayCpuSeconds = 5.0;  // CPU time of the calling thread for one replay
    std::int64_t MaxMonths = 20000;    // month lines in the journal (loads go back in time)
};

struct SubmissionVerdict {
    // Accepted (Fault::None), or why not: Refused, or the replay's own kind
    // (Differs, PastTheEnd, BrokenChain, ImplausibleSeed) with the journal's
    // Line and the month step (Month) where it applies, or Stopped when the
    // check's time ran out, in the replay or before it. Text: why, in
    // Russian, one sentence for the player.
    tg::Outcome Outcome;
    HallEntry Entry;  // when accepted: every field but Id and AcceptedAt
    // When accepted: the chronicle the game's page draws, gathered by the
    // check's own replay, so that the page never replays the journal.
    ChronicleHistory History;
};

SubmissionVerdict CheckSubmission(std::string_view recordFile, std::string_view journal,
                                  const SubmissionLimits& limits = {});

}  // namespace tg::hall
