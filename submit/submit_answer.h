// What became of a game sent to a hall of fame, and the box that tells the
// player. Plain words and numbers: the game holds them without the client
// that sends, which it loads only when a game is sent (submit/hall_module.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/outcome.h"

namespace tg::submit {

// What became of a game sent to a hall. Outcome.Kind says which:
//   None         accepted, or already in the hall (Duplicate): no failure
//   Refused      the hall said no; Text its Russian words (or ours, when it gave none)
//   Busy         the same, but the hall is busy or full for now: worth sending again later
//   Unreachable  no answer in the hall's own words; Text why, in Russian, for the player's box
struct SubmitAnswer {
    tg::Outcome Outcome;
    bool Duplicate = false;   // the game was in the hall already (Outcome None)
    std::int64_t Place = 0;   // accepted: in the table by score, 1 the best
    std::string Address;      // accepted or a duplicate: the game's page, a whole address
    int Status = 0;           // refused or busy: the HTTP status
    // Unreachable: Text in English, for the simulator's output. (The hall's
    // own words come in Russian only and are printed as they are.)
    std::string English;

    bool Accepted() const { return Outcome && !Duplicate; }
};

// The largest files worth reading to send. A record file is some 1.5 KB and a
// whole game's journal 80-160 KB; a hall takes a few MiB at most, and each
// read reserves its cap at once.
inline constexpr std::size_t MaxRecordFileBytes = std::size_t{64} * 1024;
inline constexpr std::size_t MaxJournalFileBytes = 8u << 20;

// Why an answer never came: the client that sends could not be loaded from
// `module` (`why` in the loader's words).
SubmitAnswer ClientNotLoaded(std::string_view module, std::string_view why);

// The box the player is shown about an answer (Russian).
std::string SubmitAnswerText(const SubmitAnswer& answer);

}  // namespace tg::submit
