// Edits of a finished game's two files, as a cheat or a broken download
// would make them: the journal's text changed and compressed again, the
// record file's lines changed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tg::hall::test {

// The journal's lines (inflated), and the lines compressed again into one gzip member.
std::vector<std::string> JournalLines(std::string_view journal);
std::string CompressJournal(const std::vector<std::string>& lines);

// The record file's 54 lines (CR LF split) and back.
std::vector<std::string> RecordLines(std::string_view record);
std::string JoinRecord(const std::vector<std::string>& lines);

}  // namespace tg::hall::test
