#include "help/help_topic_file.h"

#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "sim/string_concat_warning.h"
#include "storage/cp1251_codec.h"
#include "storage/file_read.h"

namespace tg {
namespace {

constexpr std::string_view EndLineText = "<end>";
constexpr std::size_t ReadPieceBytes = 64 * 1024;

}  // namespace

TG_GCC12_RESTRICT_OFF
HelpTopicReader::HelpTopicReader(std::uint8_t topic)
    : header_("<" + std::to_string(static_cast<unsigned>(topic)) + ">") {}
TG_GCC12_RESTRICT_ON

bool HelpTopicReader::Feed(std::string_view bytes) {
    // Bytes past the file bound are never looked at: the file reads as if it
    // ended there.
    const std::uint64_t allowed = MaxHelpFileBytes - fed_;
    if (bytes.size() > allowed) bytes = bytes.substr(0, static_cast<std::size_t>(allowed));
    while (!bytes.empty() && phase_ != Phase::Done) {
        const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t pieceEnd =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
        const std::string_view piece = bytes.substr(0, pieceEnd);

        const std::size_t room = MaxHelpLineBytes - line_.size();
        line_.append(piece.substr(0, room));
        if (piece.size() > room) lineCut_ = true;
        if (!piece.empty()) linePending_ = true;

        const std::size_t used = lf ? pieceEnd + 1 : pieceEnd;
        fed_ += used;
        bytes.remove_prefix(used);
        if (lf) EndLine();
    }
    return phase_ != Phase::Done && fed_ < MaxHelpFileBytes;
}

HelpTopic HelpTopicReader::Finish() {
    if (linePending_ && phase_ != Phase::Done) EndLine();
    phase_ = Phase::Done;
    return std::move(topic_);
}

// A CR just before the line end (LF or the end of the file) belongs to the
// CR LF and is dropped; a CR anywhere else stays in the line. A cut line has
// lost its real end, so its last kept byte is never taken for that CR.
void HelpTopicReader::EndLine() {
    if (!lineCut_ && !line_.empty() && line_.back() == '\r') line_.pop_back();
    Line(line_);
    line_.clear();
    lineCut_ = false;
    linePending_ = false;
}

void HelpTopicReader::Line(std::string_view line) {
    switch (phase_) {
        case Phase::Searching:
            // Exact whole-line match: " <7>", "<07>" or "<17>" never open topic 7.
            if (line == header_) phase_ = Phase::Body;
            break;
        case Phase::Body:
            BodyLine(line);
            break;
        case Phase::Done:
            break;
    }
}

void HelpTopicReader::BodyLine(std::string_view line) {
    if (line == EndLineText) {
        phase_ = Phase::Done;
        return;
    }
    if (Markup(line)) return;
    Text(line);
}

// Nothing switches colour or weight back inside a topic; each topic starts
// again in plain navy because each call starts from a fresh reader.
bool HelpTopicReader::Markup(std::string_view line) {
    if (line == "[red]") {
        colour_ = HelpColour::Red;
    } else if (line == "[bold]") {
        bold_ = true;
        underline_ = false;
        centreNext_ = true;  // only the paragraph of the next text line
    } else if (line == "[Underline]") {
        underline_ = true;
        bold_ = false;
    } else if (line == "[bullet]") {
        bullet_ = true;
    } else if (line == "[none]") {
        bullet_ = false;
    } else {
        return false;  // "[green]" and the like are text
    }
    return true;
}

void HelpTopicReader::Text(std::string_view line) {
    if (topic_.size() >= MaxHelpTopicParagraphs || line.size() > MaxHelpTopicBytes - textBytes_) {
        phase_ = Phase::Done;  // a runaway body: keep what fits, read no further
        return;
    }
    textBytes_ += line.size();
    HelpParagraph paragraph;
    paragraph.Text = DecodeCp1251(line);
    paragraph.Colour = colour_;
    paragraph.Bold = bold_;
    paragraph.Underline = underline_;
    paragraph.Alignment = centreNext_ ? HelpAlignment::Centre : HelpAlignment::Left;
    paragraph.Bullet = bullet_;
    topic_.push_back(std::move(paragraph));
    centreNext_ = false;  // alignment is back to left after every text line
}

HelpTopic ParseHelpTopic(std::string_view bytes, std::uint8_t topic) {
    HelpTopicReader reader(topic);
    reader.Feed(bytes);
    return reader.Finish();
}

// Only a regular file is read: a named pipe would wait for a writer forever
// and a device may never end.
HelpTopic LoadHelpTopic(const std::filesystem::path& file, std::uint8_t topic) {
    ReadableFile in;
    if (!in.Open(file)) return {};

    HelpTopicReader reader(topic);
    const auto piece = std::make_unique<char[]>(ReadPieceBytes);
    bool wanted = true;
    while (wanted) {
        const long got = in.Read(piece.get(), ReadPieceBytes);
        // A file that fails halfway is as unreadable as one that fails at once.
        if (got < 0) return {};
        if (got == 0) break;
        wanted = reader.Feed(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    }
    return reader.Finish();
}

}  // namespace tg
