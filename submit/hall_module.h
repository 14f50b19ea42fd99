// The client that sends a game (submit/hall_client.h, httplib with OpenSSL)
// also comes as a module of its own, which the game loads only when a game
// is sent: none of it is mapped at every start for a feature used once at
// the end of a game. Game and module are built together, so C++ types cross.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "submit/hall_address.h"
#include "submit/submit_answer.h"

namespace tg::submit {

// The module's one entry point, by this name.
inline constexpr char HallModuleEntry[] = "tg_hall_submit_game";
using HallModuleSubmit = void(const HallAddress& hall, std::string_view recordFile, std::string_view journal,
                              std::chrono::seconds timeout, SubmitAnswer& answer);

// Where the module lies for the program at `executable`: beside the
// installed game's other libraries, as the build tree lays it out too.
std::filesystem::path HallModuleFor(const std::filesystem::path& executable);

// SubmitGame through the module at `module`, loaded the first time and kept
// from then on. A module that cannot be loaded is an answer that says so.
SubmitAnswer SubmitThroughModule(const std::filesystem::path& module, const HallAddress& hall,
                                 std::string_view recordFile, std::string_view journal, std::chrono::seconds timeout);

}  // namespace tg::submit
