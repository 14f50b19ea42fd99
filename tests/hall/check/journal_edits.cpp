/*
 * Takes gzip journals apart into lines and puts them together again through zlib. EditLine
 * inflates a journal, parses one line, lets the caller change it and compresses the whole anew;
 * LineOfMonth finds the number to give it. Failures are thrown, which ends the test that asked.
 */
#include "tests/hall/check/journal_edits.h"

#include <zlib.h>

#include <stdexcept>
#include <variant>

#include "storage/journal_file.h"
#include "storage/journal_lines.h"

namespace tg::test {

std::vector<std::string> JournalLines(std::string_view journal) { return journal::InflateJournal(journal).Lines; }

namespace {

std::string Deflated(const std::vector<std::string>& lines, int level, int flush) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    z_stream z{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer in place of its own
    // wrapper.
    if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(text.data());
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, flush);
    // The buffer was sized for the worst case; only the bytes written are kept.
    out.resize(z.total_out);
    deflateEnd(&z);
    // A finished member reports Z_STREAM_END, while a sync flush leaves the stream open and
    // reports Z_OK.
    if (status != (flush == Z_FINISH ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate");
    return out;
}

}  // namespace

std::string Gzip(const std::vector<std::string>& lines, int level) { return Deflated(lines, level, Z_FINISH); }

std::string GzipUnfinished(const std::vector<std::string>& lines) { return Deflated(lines, 6, Z_SYNC_FLUSH); }

std::string EditLine(std::string_view journal, std::size_t n, const std::function<void(journal::Line&)>& edit) {
    std::vector<std::string> lines = JournalLines(journal);
    journal::Line line;
    // With n 0 the index wraps to the largest size_t, so at() throws for it as for a line past the
    // end.
    if (const Outcome read = journal::ParseLine(lines.at(n - 1), line); !read) throw std::runtime_error(read.Text);
    edit(line);
    lines[n - 1].clear();
    std::visit([&](const auto& l) { journal::AppendLine(lines[n - 1], l); }, line);
    return Gzip(lines);
}

std::size_t LineOfMonth(std::string_view journal, std::int64_t step) {
    const std::vector<std::string> lines = JournalLines(journal);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        journal::Line line;
        // Lines that do not parse are passed over.
        if (!journal::ParseLine(lines[i], line)) continue;
        if (const auto* month = std::get_if<journal::MonthLine>(&line); month && month->Step == step) return i + 1;
    }
    throw std::runtime_error("no month " + std::to_string(step));
}

}  // namespace tg::test
