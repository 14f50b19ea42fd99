/*
 * Replays a journal and prints the result as CSV or JSON Lines. For JSON Lines, ReplayJournal
 * drives a PrintingObserver, which builds its month lines with the same functions as a played
 * game. The end line and then the luck figures follow only when the whole replay agreed; the CSV
 * path returns before both.
 */
#include "simulator/sim_replay.h"

#include "hall/check/game_digest.h"
#include "hall/luck/luck_figures.h"
#include "sim/final_score.h"
#include "storage/outcome.h"
#include "storage/journal_history.h"
#include "storage/journal_replay.h"
#include "storage/json_text.h"
#include "storage/state_json.h"
#include "simulator/sim_lines.h"

namespace tg::simtool {

namespace {

using namespace journal;

// Each callback fills line_ and flushes it before returning, so the buffer is empty when the next
// one starts. The stream is held by reference and must outlive the observer.
class PrintingObserver final : public ReplayObserver {
public:
    PrintingObserver(std::ostream& out, SimOptions::Output lines) : out_(out), lines_(lines) {}

    void Started(const StartLine& start) override {
        AppendStartLineAs(line_, lines_, start.State);
        Flush();
    }
    void Month(const ReplayedMonth& month) override {
        AppendMonthLineAs(line_, lines_, month.Line.Step, month.Line, month.City, month.Messages, month.Help);
        Flush();
    }
    void Loaded(const LoadLine& load, const TSity& city) override {
        // A load has no short form, so the summary shows it only through the months that follow.
        if (lines_ != SimOptions::Output::Full) return;
        line_ += "{\"load\":";
        AppendJsonString(line_, load.File);
        line_ += ",\"state\":";
        AppendStateJson(line_, city);
        line_ += '}';
        Flush();
    }

private:
    void Flush() {
        // With Output::End the builders leave the line empty, and Emit would still print a bare
        // newline.
        if (!line_.empty()) Emit(out_, line_);
    }
    std::ostream& out_;
    SimOptions::Output lines_;
    std::string line_;
};

// The hall's figures: the same identity, the same fortunes. A game that did
// not finish is scored as a fortune that ends early is.
int PrintLuck(const Journal& journal, const ReplayOutcome& outcome, int fortunes, const std::string& path,
              std::ostream& out, std::ostream& err) {
    // An end that carries no score takes the same fallback as a missing end: the score is worked
    // out from the final state.
    const std::int32_t score = outcome.End && outcome.End->Score ? *outcome.End->Score : FinalScore(outcome.Final);
    const auto luck = hall::MeasureLuck(journal, score, hall::GameDigestOf(journal), fortunes);
    if (!luck) {
        err << "tikhograd-sim: " << path << ": the luck cannot be measured: " << luck.Problem().Text << '\n';
        // By now the replay's own lines, end line included, are already printed; only the luck
        // line is missing.
        return 9;
    }
    std::string line = "{\"luck\":" + std::to_string(luck->Percentile) + ",\"median_score\":" +
                       std::to_string(luck->MedianScore) + ",\"fortunes\":" + std::to_string(luck->Fortunes) + "}";
    Emit(out, line);
    return 0;
}

}  // namespace

int RunReplay(const SimOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& path = *options.Replay;
    const JournalText text = ReadJournalFile(path);
    // Only a file that could not be read stops here with 3. Other trouble travels on with the text
    // and comes out as the replay's outcome, status 4.
    if (text.Outcome.NotRead()) {
        err << "tikhograd-sim: cannot read \"" << path << "\": " << EnglishFileReason(text.Outcome) << '\n';
        return 3;
    }
    const Journal journal = ParseJournal(text);
    if (options.Csv) {
        // The months that agreed, also when a later one does not.
        ChronicleHistory history;
        const ReplayOutcome outcome = ReplayIntoHistory(journal, history);
        out << ChronicleCsv(history);
        if (outcome.Outcome) return 0;
        err << "tikhograd-sim: " << path << ": " << outcome.Outcome.Text << '\n';
        return 4;
    }
    PrintingObserver printer(out, options.Lines);
    const ReplayOutcome outcome = ReplayJournal(journal, printer);
    // The months that agreed were printed as they were replayed; on a failure no end line follows
    // them.
    if (!outcome.Outcome) {
        err << "tikhograd-sim: " << path << ": " << outcome.Outcome.Text << '\n';
        return 4;
    }
    std::string line;
    // A journal without an end is reported as "months", the word a run uses when it stops at its
    // month limit, and has no score.
    AppendEndLine(line, outcome.End ? EndText(outcome.End->How) : "months", outcome.End ? outcome.End->Score : std::nullopt);
    Emit(out, line);
    return options.Luck ? PrintLuck(journal, outcome, *options.Luck, path, out, err) : 0;
}

}  // namespace tg::simtool
