// Journals edited as a cheat would edit them: inflated to their lines, a
// line changed through the game's own reader and writer, compressed again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/journal_format.h"

namespace tg::test {

std::vector<std::string> JournalLines(std::string_view journal);

// One gzip member holding the lines, each ended by a newline.
std::string Gzip(const std::vector<std::string>& lines, int level = 6);
// The same flushed but not ended, as a journal still being written is.
std::string GzipUnfinished(const std::vector<std::string>& lines);

// The journal with line `n` (1-based) parsed, changed by `edit` and written
// again; the rest as it was, all in one member.
std::string EditLine(std::string_view journal, std::size_t n, const std::function<void(journal::Line&)>& edit);

// The month line of step `step` (1-based line number in the journal).
std::size_t LineOfMonth(std::string_view journal, std::int64_t step);

}  // namespace tg::test
