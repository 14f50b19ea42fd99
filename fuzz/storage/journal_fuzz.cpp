// The journal reader and the replay on arbitrary bytes. Gzip bytes (as a
// journal file holds them) go through the inflater; anything else is taken
// as the inflated text itself, so that mutations reach the line parser and
// the replay instead of dying at the first checksum. Nothing may crash; a
// line that parses must write back to text that parses to the same text;
// a replay that agrees must have played every month it read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "storage/journal_file.h"
#include "storage/journal_lines.h"
#include "storage/journal_replay.h"

namespace {

using namespace tg::journal;

// Small enough for the replay to be quick: a few dozen month steps.
constexpr std::size_t MaxReplayedLines = 48;
constexpr std::size_t MaxReplayedDraws = 4096;

JournalText TextOf(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b') return InflateJournal(bytes);
    JournalText text;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1)
        text.Lines.emplace_back(bytes.substr(start, end - start));
    if (start < bytes.size()) {
        text.Outcome = tg::Failure(tg::Fault::CutLine, "the journal's last line is cut");
        text.Outcome.Line = text.Lines.size() + 1;
    }
    text.Finished = bool(text.Outcome);
    return text;
}

std::string LineText(const Line& line) {
    std::string text;
    std::visit([&](const auto& l) { AppendLine(text, l); }, line);
    return text;
}

// What a line parsed into is written again as text that reads back the same.
void CheckRoundTrip(const Line& line) {
    const std::string text = LineText(line);
    Line again;
    if (!ParseLine(text, again) || again.index() != line.index() || LineText(again) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const JournalText text = TextOf(bytes);
    if (text.Lines.size() > MaxLines) std::abort();
    const Journal journal = ParseJournal(text);
    // A fault names its line; success none.
    if (bool(journal.Outcome) != (journal.Outcome.Line == 0) || (!journal.Outcome && journal.Outcome.Text.empty()))
        std::abort();
    if (journal.Lines.size() > text.Lines.size()) std::abort();

    std::size_t draws = 0, months = 0;
    for (const Line& line : journal.Lines) {
        CheckRoundTrip(line);
        if (const auto* month = std::get_if<MonthLine>(&line)) {
            draws += month->Draws.size();
            if (!month->Partial) ++months;
        }
    }
    if (journal.Lines.size() > MaxReplayedLines || draws > MaxReplayedDraws) return 0;

    ReplayObserver quiet;
    const ReplayOutcome outcome = ReplayJournal(journal, quiet);
    if (outcome.Outcome && (outcome.Months != static_cast<std::int64_t>(months) || !journal.Outcome)) std::abort();
    if (!outcome.Outcome && (outcome.Outcome.Text.empty() || outcome.Outcome.Line == 0)) std::abort();
    return 0;
}
