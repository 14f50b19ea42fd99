// The record file's lines, for edits as a cheat or a broken download would
// make them (the journal's: tests/hall/check/journal_edits.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tg::hall::test {

// The record file's 54 lines (CR LF split) and back.
std::vector<std::string> RecordLines(std::string_view record);
std::string JoinRecord(const std::vector<std::string>& lines);

}  // namespace tg::hall::test
