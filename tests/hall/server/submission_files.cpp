#include "tests/hall/server/submission_files.h"

namespace tg::hall::test {

std::vector<std::string> RecordLines(std::string_view record) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = record.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
        lines.emplace_back(record.substr(start, end - start));
    }
    if (start != record.size()) lines.emplace_back(record.substr(start));
    return lines;
}

std::string JoinRecord(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

}  // namespace tg::hall::test
