// A database address's secret, kept out of every text the store writes.
#pragma once

#include <string>
#include <string_view>

namespace tg::hall::store {

// `text` (a database's own message) with the address's password, if any,
// replaced by "***" wherever it appears, and the address by its logged form.
std::string Scrubbed(std::string text, std::string_view address);

}  // namespace tg::hall::store
