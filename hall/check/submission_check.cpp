#include "hall/check/submission_check.h"

#include <ctime>
#include <optional>
#include <utility>
#include <variant>

#include "hall/check/game_digest.h"
#include "hall/check/hall_texts.h"
#include "sim/calendar.h"
#include "storage/journal_file.h"
#include "storage/journal_replay.h"
#include "storage/record_file_read.h"

namespace tg::hall {
namespace {

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time this thread has spent on one submission, from its start:
// inflating and reading the journal count as much as replaying it. The
// replay it watches also draws the game's chronicle, for the game's page.
class CpuBudget final : public journal::ReplayObserver {
public:
    CpuBudget(double seconds, ChronicleHistory& history)
        : start_(ThreadCpuSeconds()), seconds_(seconds), history_(history) {}
    bool Left() const { return ThreadCpuSeconds() - start_ < seconds_; }
    // The thread's CPU clock is a system call, dearer than a month's replay:
    // it is read every few dozen lines.
    bool GoOn() override { return ++lines_ % LinesPerClockReading != 0 || Left(); }
    // A refused game's history is thrown away.
    bool TakesUnprovenMonths() const override { return true; }
    void Started(const journal::StartLine& start) override { history_.Start(start.State); }
    void Month(const journal::ReplayedMonth& month) override { history_.AddMonth(month.City, month.Messages); }
    void Loaded(const journal::LoadLine&, const TSity& city) override { history_.Start(city); }

private:
    static constexpr unsigned LinesPerClockReading = 32;
    double start_;
    double seconds_;
    ChronicleHistory& history_;
    unsigned lines_ = 0;
};

SubmissionVerdict Refused(std::string_view reason, Fault kind = Fault::Refused) {
    SubmissionVerdict verdict;
    verdict.Outcome = Failure(kind, std::string(reason));
    return verdict;
}

// The replay's own kind of fault and where in the journal it lies, with the reason.
SubmissionVerdict RefusedByReplay(const journal::ReplayOutcome& replay, std::string reason) {
    SubmissionVerdict verdict;
    verdict.Outcome = replay.Outcome;
    verdict.Outcome.Text = std::move(reason);
    return verdict;
}

std::int64_t MonthLines(const journal::Journal& journal) {
    std::int64_t n = 0;
    for (const journal::Line& line : journal.Lines) n += std::holds_alternative<journal::MonthLine>(line);
    return n;
}

// A fresh game's state: the date the game founds a city on.
constexpr std::uint8_t FirstMonth = 0;

// Why the start line is none the hall takes, or nothing (a loaded game's
// start is refused before the replay).
std::optional<std::string_view> StartProblem(const journal::Journal& journal, const journal::ReplayOutcome& replay) {
    const auto& start = std::get<journal::StartLine>(journal.Lines.front());
    if (start.State.Year != FirstYear || start.State.Month != FirstMonth || !replay.FromNewGame)
        return reasons::NotNewGame;
    return std::nullopt;
}

std::optional<std::string_view> EndProblem(const journal::ReplayOutcome& replay) {
    if (!replay.End) return reasons::NotFinished;
    switch (replay.End->How) {
        case journal::GameEnd::DiedOut: return reasons::DiedOut;
        case journal::GameEnd::Dismissed: return reasons::Dismissed;
        case journal::GameEnd::Finished: break;
    }
    if (!replay.End->Score) return reasons::NotFinished;
    return std::nullopt;
}

// The first figure in which the record file and the replayed end differ.
std::optional<std::string_view> Difference(const RecordFileValues& record, const TSity& end, std::int32_t score) {
    const TTally& r = record.Tally;
    const TTally& e = end.Tally;
    const TChronicle& rc = record.Chronicle;
    const TChronicle& ec = end.Chronicle;
    const std::pair<bool, std::string_view> figures[] = {
        {record.CityName == end.CityName, "название города"},
        {record.Score == score, "счёт"},
        {r.TotalPopulation == e.TotalPopulation, "суммарное население"},
        {r.TotalScience == e.TotalScience, "суммарная наука"},
        {r.TotalCulture == e.TotalCulture, "суммарная культура"},
        {r.TotalSport == e.TotalSport, "суммарный спорт"},
        {r.TotalMedicine == e.TotalMedicine, "суммарная медицина"},
        {r.CrimeMonths == e.CrimeMonths, "число месяцев, когда город утопал в преступности"},
        {r.NobelCount == e.NobelCount, "число Нобелевских премий"},
        {r.OlympicCount == e.OlympicCount, "число олимпийских побед"},
        {r.EpidemicCount == e.EpidemicCount, "число эпидемий"},
        {r.TerrorCount == e.TerrorCount, "число терактов"},
        {r.EscapeCount == e.EscapeCount, "число побегов из тюрьмы"},
        {rc.PlayMinutes == ec.PlayMinutes, "время игры"},
        {rc.SaveCount == ec.SaveCount, "число сохранений"},
        {rc.Stage1Year == ec.Stage1Year, "год первого этапа развития"},
        {rc.Stage2Year == ec.Stage2Year, "год второго этапа развития"},
        {rc.Stage3Year == ec.Stage3Year, "год третьего этапа развития"},
        {record.Stage == end.Stage, "достигнутый этап развития"},
    };
    for (const auto& [same, what] : figures) {
        if (!same) return what;
    }
    return std::nullopt;
}

std::int32_t StageYear(std::int32_t year) { return year == TChronicle::NotReached ? 0 : year; }

HallEntry EntryOf(const RecordFileValues& v, const journal::ReplayOutcome& replay, std::string digest) {
    HallEntry entry;
    entry.CityName = v.CityName;
    entry.Score = v.Score;
    entry.Stage = v.Stage;
    entry.StageYears = {StageYear(v.Chronicle.Stage1Year), StageYear(v.Chronicle.Stage2Year),
                        StageYear(v.Chronicle.Stage3Year)};
    const TTally& t = v.Tally;
    entry.TotalPopulation = t.TotalPopulation;
    entry.TotalScience = t.TotalScience;
    entry.TotalCulture = t.TotalCulture;
    entry.TotalSport = t.TotalSport;
    entry.TotalMedicine = t.TotalMedicine;
    entry.CrimeMonths = t.CrimeMonths;
    entry.NobelCount = t.NobelCount;
    entry.OlympicCount = t.OlympicCount;
    entry.EpidemicCount = t.EpidemicCount;
    entry.TerrorCount = t.TerrorCount;
    entry.EscapeCount = t.EscapeCount;
    entry.PlayMinutes = v.Chronicle.PlayMinutes;
    entry.SaveCount = v.Chronicle.SaveCount;
    entry.Months = replay.Months;
    entry.GameDigest = std::move(digest);
    return entry;
}

}  // namespace

SubmissionVerdict CheckSubmission(std::string_view recordFile, std::string_view journalBytes,
                                  const SubmissionLimits& limits) {
    ChronicleHistory history;
    CpuBudget budget(limits.MaxReplayCpuSeconds, history);
    if (recordFile.size() > limits.MaxRecordBytes) return Refused(reasons::RecordTooLarge);
    if (journalBytes.size() > limits.MaxJournalBytes) return Refused(reasons::JournalTooLarge);
    const RecordFileRead record = ReadRecordFile(recordFile);
    if (!record) return Refused(reasons::RecordFault(record));
    if (journalBytes.empty()) return Refused(reasons::JournalEmpty);

    const journal::JournalText text = journal::InflateJournal(journalBytes);
    if (!budget.Left()) return Refused(reasons::TooLongToCheck, Fault::Stopped);
    // Reading a line costs as much as replaying a month: lines beyond what
    // the months allow (a save and a load between two months at most, on
    // average) are not read at all.
    if (reasons::OverTheReadersCaps(text) || static_cast<std::int64_t>(text.Lines.size()) > 2 * limits.MaxMonths + 2)
        return Refused(reasons::JournalTooLarge);
    const journal::Journal parsed = journal::ParseJournal(text);
    if (!parsed.Outcome || !parsed.Finished) return Refused(reasons::JournalUnreadable(text, parsed));
    if (!budget.Left()) return Refused(reasons::TooLongToCheck, Fault::Stopped);
    if (std::get<journal::StartLine>(parsed.Lines.front()).From == journal::StartLine::Kind::LoadedGame)
        return Refused(reasons::LoadedStart);
    if (MonthLines(parsed) > limits.MaxMonths) return Refused(reasons::TooManyMonths);

    const journal::ReplayOutcome replay = journal::ReplayJournal(parsed, budget);
    // A start that is no new game is told before any month that differs.
    if (replay.Outcome || replay.Outcome.Line > 1) {
        if (const auto problem = StartProblem(parsed, replay)) return Refused(*problem);
    }
    if (replay.Outcome.Kind == Fault::Stopped) return RefusedByReplay(replay, std::string(reasons::TooLongToCheck));
    if (!replay.Outcome) return RefusedByReplay(replay, reasons::ReplayDiffers(replay));
    if (const auto problem = EndProblem(replay)) return Refused(*problem);
    if (const auto what = Difference(record.Values, replay.Final, *replay.End->Score))
        return Refused(reasons::Mismatch(*what));

    SubmissionVerdict verdict;
    verdict.Entry = EntryOf(record.Values, replay, GameDigestOf(parsed));
    verdict.History = std::move(history);
    return verdict;
}

}  // namespace tg::hall
