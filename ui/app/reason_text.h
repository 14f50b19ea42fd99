// Why a file operation failed, in the player's language: the system's own
// texts follow the desktop's locale, and the game speaks Russian everywhere.
#pragma once

#include <string>
#include <system_error>

namespace tg::ui {

// The common reasons in Russian; any other in the system's words.
std::string ReasonText(const std::error_code& error);

}  // namespace tg::ui
