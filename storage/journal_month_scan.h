// A month line read in the one form the journal's writer gives it (the keys
// in its order, no spaces, numbers without signs or zeros it does not write),
// without building a JSON tree: most of a journal is month lines, and the
// tree cost more than the replay itself. Anything else, however valid as
// JSON, is left to the JSON reader, which then accepts or names the fault.
#pragma once

#include <string_view>

#include "storage/journal_format.h"

namespace tg::journal {

// True, with `line` filled, when `text` is a month line in the writer's form
// that the JSON reader accepts as the same line; false (and `line` in any
// state) for everything else.
bool ScanMonthLine(std::string_view text, MonthLine& line);

}  // namespace tg::journal
