// Sends a finished game, its record file and its journal, to a hall of fame
// and reads the hall's answer (storage/hall_protocol.h). Only an answer the
// hall itself gave in its own words counts: anything else, a page of a proxy,
// a server error, a redirect, is a failure to reach it, never a success.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "submit/hall_address.h"

namespace tg::submit {

struct Accepted {
    std::int64_t Place = 0;  // in the table by score, 1 the best
    std::string Address;     // the game's page, a whole address
};
struct Duplicate {
    std::string Address;  // the page of the game already in the hall
};
struct Refused {
    int Status = 0;      // the HTTP status
    std::string Reason;  // the hall's Russian words (or ours, when it gave none)
    bool Later = false;  // the hall is busy or full for now: worth sending again later
};
struct Unreachable {
    std::string Why;         // Russian, for the player's box
    std::string WhyEnglish;  // the same for the simulator's output
};
using SubmitAnswer = std::variant<Accepted, Duplicate, Refused, Unreachable>;

// The largest files worth reading to send. A record file is some 1.5 KB and a
// whole game's journal 80-160 KB; a hall takes a few MiB at most, and each
// read reserves its cap at once.
inline constexpr std::size_t MaxRecordFileBytes = std::size_t{64} * 1024;
inline constexpr std::size_t MaxJournalFileBytes = 8u << 20;

// Posts the two files, bytes as given, to the hall at `hall` and waits at
// most `timeout` for each stage (connecting, sending, each read of the
// answer). https:// checks the server's certificate against the system's
// authorities. The files themselves are never touched.
SubmitAnswer SubmitGame(const HallAddress& hall, std::string_view recordFile, std::string_view journal,
                        std::chrono::seconds timeout);

// The box the player is shown about an answer (Russian).
std::string SubmitAnswerText(const SubmitAnswer& answer);

}  // namespace tg::submit
