// Sends a finished game, its record file and its journal, to a hall of fame
// and reads the hall's answer (protocol/hall_protocol.h). Only an answer the
// hall itself gave in its own words counts: anything else, a page of a proxy,
// a server error, a redirect, is a failure to reach it, never a success.
#pragma once

#include <chrono>
#include <string_view>

#include "submit/hall_address.h"
#include "submit/submit_answer.h"

namespace tg::submit {

// Posts the two files, bytes as given, to the hall at `hall` and waits at
// most `timeout` for each stage (connecting, sending, each read of the
// answer). https:// checks the server's certificate against the system's
// authorities. The files themselves are never touched.
SubmitAnswer SubmitGame(const HallAddress& hall, std::string_view recordFile, std::string_view journal,
                        std::chrono::seconds timeout);

}  // namespace tg::submit
