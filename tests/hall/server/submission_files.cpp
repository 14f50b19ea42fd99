#include "tests/hall/server/submission_files.h"

#include <stdexcept>

#include <zlib.h>

#include "storage/journal_file.h"

namespace tg::hall::test {

std::vector<std::string> JournalLines(std::string_view journal) {
    journal::JournalText text = journal::InflateJournal(journal);
    if (!text.Fault.empty()) throw std::runtime_error("the journal does not inflate: " + text.Fault);
    return text.Lines;
}

std::string CompressJournal(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(text.data());
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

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
