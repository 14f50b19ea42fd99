// Submissions the hall refuses, each with the sentence the player reads.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hall/check/submission_check.h"
#include "storage/journal_file.h"
#include "storage/record_file.h"
#include "storage/record_file_format.h"
#include "storage/record_file_read.h"
#include "storage/state_digest.h"
#include "tests/hall/check/journal_edits.h"
#include "simulator/finished_game.h"

namespace tg::test {
namespace {

// Draws the key it is told: an edited file written again with a new key.
class KeyDraw final : public RandomSource {
public:
    // The key is handed over as its distance from KeyBase, so whoever draws must add KeyBase back
    // to get the wanted key. The bound passed to Random is ignored.
    explicit KeyDraw(std::int32_t key) : key_(key) {}
    std::int32_t Random(std::int32_t) override { return key_ - record_file::KeyBase; }
    void Reseed() override {}

private:
    std::int32_t key_;
};

// The record file with its values changed by `edit` and every check line
// made to agree, with a key other than the original's: only the replay can
// tell.
std::string Rewritten(const std::string& record, const std::function<void(RecordFileValues&)>& edit) {
    // Taking the values from the file and building it anew is what makes the check lines agree
    // with the edit. WithLine, by contrast, changes the text and leaves the check lines as they
    // were.
    RecordFileValues v = ReadRecordFile(record).Values;
    edit(v);
    // An original written with key 11 is written again with 12, and one with any other key with
    // 11, so the new key differs either way.
    KeyDraw key(v.Key == 11 ? 12 : 11);
    return BuildRecordFile(v.Chronicle, v.Tally, v.CityName, v.Score, v.Stage, key);
}

// Replaces line `n`, counted from 1, and copies the other lines byte for byte. The record's last
// line must end in CR LF too, since each line's end is found by that pair. An `n` past the last
// line gives the record back unchanged.
std::string WithLine(const std::string& record, std::size_t n, const std::string& text) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t line = 1; at < record.size(); ++line) {
        // The 2 steps over the CR LF, so the copied piece keeps its line end and the next search
        // starts at the next line.
        const std::size_t end = record.find("\r\n", at) + 2;
        out += line == n ? text + "\r\n" : record.substr(at, end - at);
        at = end;
    }
    return out;
}

// Playing a whole game is slow beside a lookup, so each pair of seed and city is played once and
// shared by the tests of this program. The reference stays good while other games are added,
// because a std::map does not move its elements. A seed whose game does not finish makes value()
// throw, which fails the test.
const simtool::FinishedGame& Game(std::uint32_t seed, const std::string& city = "Город") {
    static std::map<std::pair<std::uint32_t, std::string>, simtool::FinishedGame> games;
    auto [it, fresh] = games.try_emplace({seed, city});
    if (fresh) it->second = simtool::PlayFinishedGame(city, seed).value();
    return it->second;
}

// Filled by position in the tables below, so the order of the fields matters. The last three may
// be left out: the case then runs under the default limits, expects Fault::Refused and names no
// month.
struct Refusal {
    const char* What;
    std::string Record;
    std::string Journal;
    std::string Reason;  // a whole sentence, or its start when it ends in "…"
    hall::SubmissionLimits Limits{};
    Fault Kind = Fault::Refused;  // the check's own refusal, or the replay's kind
    std::int64_t Month = 0;       // the month step the replay names, when it names one
};

// Checks the whole verdict, not just that it is a refusal: the sentence, the kind, the month where
// one is expected, and that no digest comes with it.
void ExpectRefused(const Refusal& r) {
    const hall::SubmissionVerdict verdict = hall::CheckSubmission(r.Record, r.Journal, r.Limits);
    EXPECT_FALSE(verdict.Outcome) << r.What;
    // The "…" is a mark of the table and not part of the sentence. It takes three bytes in UTF-8,
    // hence the 3 cut off before the starts are compared.
    if (r.Reason.ends_with("…")) {
        EXPECT_TRUE(verdict.Outcome.Text.starts_with(r.Reason.substr(0, r.Reason.size() - 3)))
            << r.What << ": " << verdict.Outcome.Text;
    } else {
        EXPECT_EQ(verdict.Outcome.Text, r.Reason) << r.What;
    }
    EXPECT_EQ(verdict.Outcome.Kind, r.Kind) << r.What;
    // Months count from 1, so 0 is free to mean that the case says nothing of the month.
    if (r.Month != 0) {
        EXPECT_EQ(verdict.Outcome.Month, r.Month) << r.What;
    }
    // A refused game must leave no digest in the entry, even when the refusal comes late, after
    // the journal was replayed.
    EXPECT_EQ(verdict.Entry.GameDigest, "") << r.What;
}

// A Refusal without the record and the limits: the journal test pairs each case with the untouched
// record of the same game.
struct JournalCase {
    const char* What;
    std::string Journal;
    std::string Reason;
    Fault Kind = Fault::Refused;
    std::int64_t Month = 0;
};

// `what` must be the very words the check uses for the figure, since the whole sentence is
// compared.
std::string Mismatch(const std::string& what) {
    return "Файл рекорда и журнал игры относятся к разным партиям: не совпадает " + what + ".";
}

// The journal is the genuine one of seed 1 in each case, so the fault lies with the record file
// alone.
TEST(HallCheckRefusals, EditedRecordFiles) {
    const simtool::FinishedGame& g = Game(1);
    const RecordFileValues v = ReadRecordFile(g.RecordFile).Values;
    const Refusal refusals[] = {
        {"a digit of a value", WithLine(g.RecordFile, 23, std::to_string(v.Tally.TotalSport + 1)), g.Journal,
         "Файл рекорда изменён: строка 23 не сходится с проверочной."},
        {"a check line", WithLine(g.RecordFile, 40, "1"), g.Journal,
         "Файл рекорда изменён: строка 22 не сходится с проверочной."},
        {"the record of another game", Game(3).RecordFile, g.Journal, Mismatch("счёт")},
        {"the record of another city", Game(1, "Село").RecordFile, g.Journal, Mismatch("название города")},
        {"line ends of an editor", [&] {
             std::string lf = g.RecordFile;
             // Takes out the CR of each pair until no pair is left, as an editor that saves with
             // bare LF would.
             for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
             return lf;
         }(), g.Journal, "Файл рекорда изменён: строка 1 кончается не так, как её пишет игра (нужен конец строки CR LF)."},
        {"an empty record file", "", g.Journal, "Файл рекорда пуст."},
        {"a record file cut short", g.RecordFile.substr(0, g.RecordFile.find("\r\n204\r\n") + 2), g.Journal,
         "Файл рекорда неполон: он обрывается перед строкой 19."},
        {"not a record file", "GIF89a\r\n", g.Journal, "Файл рекорда изменён: строка 1 не та, что пишет игра."},
        {"a record file over the limit", g.RecordFile + std::string(8 * 1024, ' '), g.Journal,
         "Файл рекорда слишком велик: это не файл рекорда, какой пишет игра."},
    };
    for (const Refusal& r : refusals) ExpectRefused(r);
}

// Every figure the record file states is held against the replayed end: a
// record changed in any one of them, its check lines made to agree, is
// refused for that figure.
TEST(HallCheckRefusals, EveryFigureOfTheRecordFileIsHeldAgainstTheReplay) {
    const simtool::FinishedGame& g = Game(1);
    using Edit = std::function<void(RecordFileValues&)>;
    // Another year, whether the stage was reached or not.
    const auto otherYear = [](std::int32_t& year) { year = year == TChronicle::NotReached ? 1990 : year + 1; };
    // Each name is both the label of the case and the words expected in the refusal. An edit must
    // really change its figure, or the record would be accepted: doubling the science works
    // because the total is not zero, and stage 3 becomes 2 while any other becomes 3.
    const std::pair<std::string, Edit> figures[] = {
        {"название города", [](RecordFileValues& r) { r.CityName = "Столица"; }},
        {"счёт", [](RecordFileValues& r) { r.Score += 1000; }},
        {"суммарное население", [](RecordFileValues& r) { r.Tally.TotalPopulation += 1; }},
        {"суммарная наука", [](RecordFileValues& r) { r.Tally.TotalScience *= 2; }},
        {"суммарная культура", [](RecordFileValues& r) { r.Tally.TotalCulture += 1; }},
        {"суммарный спорт", [](RecordFileValues& r) { r.Tally.TotalSport += 1; }},
        {"суммарная медицина", [](RecordFileValues& r) { r.Tally.TotalMedicine += 1; }},
        {"число месяцев, когда город утопал в преступности", [](RecordFileValues& r) { r.Tally.CrimeMonths += 1; }},
        {"число Нобелевских премий", [](RecordFileValues& r) { ++r.Tally.NobelCount; }},
        {"число олимпийских побед", [](RecordFileValues& r) { ++r.Tally.OlympicCount; }},
        {"число эпидемий", [](RecordFileValues& r) { ++r.Tally.EpidemicCount; }},
        {"число терактов", [](RecordFileValues& r) { ++r.Tally.TerrorCount; }},
        {"число побегов из тюрьмы", [](RecordFileValues& r) { ++r.Tally.EscapeCount; }},
        {"время игры", [](RecordFileValues& r) { r.Chronicle.PlayMinutes += 60; }},
        {"число сохранений", [](RecordFileValues& r) { r.Chronicle.SaveCount += 1; }},
        {"год первого этапа развития", [&](RecordFileValues& r) { otherYear(r.Chronicle.Stage1Year); }},
        {"год второго этапа развития", [&](RecordFileValues& r) { otherYear(r.Chronicle.Stage2Year); }},
        {"год третьего этапа развития", [&](RecordFileValues& r) { otherYear(r.Chronicle.Stage3Year); }},
        {"достигнутый этап развития", [](RecordFileValues& r) { r.Stage = r.Stage == 3 ? 2 : 3; }},
    };
    // Rewritten makes the check lines agree, so the refusal has to come from comparing the figure
    // with the replay.
    for (const auto& [what, edit] : figures)
        ExpectRefused(Refusal{what.c_str(), Rewritten(g.RecordFile, edit), g.Journal, Mismatch(what)});
}

// The record is the genuine one in each case and the journal is what changes. Cases that give no
// kind are refused before or apart from the replay; the others name the month where the replay
// stopped.
TEST(HallCheckRefusals, EditedOrBrokenJournals) {
    const simtool::FinishedGame& g = Game(1);
    const std::vector<std::string> lines = JournalLines(g.Journal);
    ASSERT_EQ(lines.size(), 1503u);  // start, 1501 months, end
    std::string flipped = g.Journal;
    // Exclusive or with 0x10 turns over one bit, so the byte differs whatever it was. The place is
    // the middle of the compressed bytes, well clear of the gzip header.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    const std::string freshStart = EditLine(g.Journal, 1, [](journal::Line& l) {
        auto& start = std::get<journal::StartLine>(l);
        start.State.Finance += 5000;
        // With the digest made to fit the richer state, the start line agrees with itself. The
        // refusal must then come from comparing it with a new game.
        start.Digest = StateDigest(start.State);
    });
    // Dropping the last 100 lines or just the end line gives the same answer, as both are sound
    // streams of an unfinished game; cutting the bytes is a different fault. The 40 MiB of zeros
    // pack into a small file, so it is the unpacked size that must be limited there.
    const JournalCase cases[] = {
        {"one input of month 57 changed",
         EditLine(g.Journal, LineOfMonth(g.Journal, 57), [](journal::Line& l) { ++std::get<journal::MonthLine>(l).Values[6]; }),
         "Журнал игры не воспроизводится: месяц 57 (9.1904) расходится с записью.", Fault::Differs, 57},
        {"a better score at the end",
         EditLine(g.Journal, 1503, [](journal::Line& l) { *std::get<journal::EndLine>(l).Score += 1; }),
         "Журнал игры не воспроизводится: месяц 1501 (1.2025) расходится с записью.", Fault::Differs, 1501},
        {"a richer start", freshStart,
         "Журнал игры начинается не с новой игры в январе 1900 года: в зал принимаются только партии целиком."},
        {"a byte flipped in the compressed data", flipped, "Журнал игры повреждён…"},
        {"cut before the end", Gzip({lines.begin(), lines.end() - 100}), "Игра не окончена."},
        {"cut short in its bytes", g.Journal.substr(0, g.Journal.size() / 2),
         "Журнал игры оборван: файл записан не до конца."},
        {"no end line only", Gzip({lines.begin(), lines.end() - 1}), "Игра не окончена."},
        // Every line whole, the end line too, but the stream never ended:
        // no game sends that, since its end line and the stream's end are
        // written at once.
        {"a whole game in a stream never ended", GzipUnfinished(lines),
         "Журнал игры оборван: файл записан не до конца."},
        {"not gzip", "{\"journal\":1}\n", "Журнал игры повреждён: это не сжатый журнал, какой пишет игра."},
        {"gzip of no journal", Gzip({"hello"}), "Журнал игры повреждён: строка 1 не читается."},
        {"gzip of nothing", Gzip({}), "Журнал игры пуст."},
        {"empty", "", "Журнал игры пуст."},
        {"a month line damaged", Gzip([&] {
             std::vector<std::string> l = lines;
             l[700] = l[700].substr(0, 40);
             return l;
         }()), "Журнал игры повреждён: строка 701 не читается."},
        {"a bomb of zeros", Gzip({std::string(40u << 20, '0')}), "Журнал игры слишком велик."},
        {"a broken generator chain",
         EditLine(g.Journal, LineOfMonth(g.Journal, 100), [](journal::Line& l) { ++std::get<journal::MonthLine>(l).Rng; }),
         "Журнал игры не воспроизводится: месяц 100 начинается не с того состояния генератора случайных чисел, "
         "каким его оставил месяц перед ним.",
         Fault::BrokenChain, 100},
        {"a reseed no clock gives", EditLine(g.Journal, LineOfMonth(g.Journal, 57), [](journal::Line& l) {
             // MillisecondsPerDay is one past the last reading of a day, which runs from 0 to
             // MillisecondsPerDay - 1, so this is the smallest seed that must be refused. Draws of
             // other kinds are left alone; the case needs month 57 to hold a reseed.
             for (journal::RandomEntry& entry : std::get<journal::MonthLine>(l).Draws)
                 if (auto* reseed = std::get_if<journal::Reseed>(&entry)) reseed->Seed = journal::MillisecondsPerDay;
         }),
         "Журнал игры не воспроизводится: месяц 57 (9.1904) заново засевает генератор случайных чисел числом, какого не дают "
         "часы (нужно время суток в миллисекундах).",
         Fault::ImplausibleSeed, 57},
    };
    for (const JournalCase& c : cases) ExpectRefused(Refusal{c.What, g.RecordFile, c.Journal, c.Reason, {}, c.Kind, c.Month});
}

// A finished game is entered once: neither a journal that goes on after its
// end line, nor one that loads the January autosave the game made at its end
// and plays on from there (as the game let a player do once).
TEST(HallCheckRefusals, AGamePlayedOnPastItsEnd) {
    const auto g = simtool::PlayFinishedGame("Город", 2, true);  // lives to 2025 with its autosaves
    ASSERT_TRUE(g.has_value());
    // Without this, the refusals below could come from some other fault of the game and prove
    // nothing about playing on.
    ASSERT_TRUE(hall::CheckSubmission(g->RecordFile, g->Journal).Outcome) << "the game itself is taken";
    const auto playedOn = simtool::PlayedOnPastItsEnd(*g);
    ASSERT_TRUE(playedOn.has_value());
    std::vector<std::string> afterTheEnd = JournalLines(g->Journal);
    // The end line is last, so size() - 2 is the last month: the journal now ends with that month
    // a second time, after the end.
    afterTheEnd.push_back(afterTheEnd[afterTheEnd.size() - 2]);
    const std::string reason =
        "Журнал игры продолжает уже оконченную игру: в зал принимаются только партии, сыгранные до конца один раз.";
    const Refusal refusals[] = {
        {"played on from its last autosave", g->RecordFile, *playedOn, reason, {}, Fault::PastTheEnd},
        {"a month after the end line", g->RecordFile, Gzip(afterTheEnd), reason, {}, Fault::PastTheEnd},
    };
    for (const Refusal& r : refusals) ExpectRefused(r);
}

TEST(HallCheckRefusals, LimitsOfSizeMonthsAndTime) {
    const simtool::FinishedGame& g = Game(1);
    // Each of these departs from the defaults in one limit, so a refusal can be put down to that
    // limit.
    hall::SubmissionLimits smallRecord, smallJournal, fewMonths, littleTime;
    smallRecord.MaxRecordBytes = g.RecordFile.size() - 1;
    smallJournal.MaxJournalBytes = g.Journal.size() - 1;
    fewMonths.MaxMonths = 1500;
    littleTime.MaxReplayCpuSeconds = 1e-6;  // a whole game takes some milliseconds
    // Lines no month needs: the hall does not read them.
    std::vector<std::string> saves = JournalLines(g.Journal);
    // The save lines go in before the end line: 1503 + 1502 = 3005 lines, while the months stay at
    // 1501 and within exactMonths. So it is the number of lines that is refused, not that of
    // months.
    saves.insert(saves.end() - 1, 1502, R"({"save":"S.tgr","minutes":0,"saves":0,"digest":"0"})");
    hall::SubmissionLimits exactMonths;
    exactMonths.MaxMonths = 1501;
    // Running out of time has its own kind, Stopped, since it says nothing against the game
    // itself. The other limits give a plain refusal.
    const Refusal refusals[] = {
        {"lines beyond the months", g.RecordFile, Gzip(saves), "Журнал игры слишком велик.", exactMonths},
        {"record", g.RecordFile, g.Journal, "Файл рекорда слишком велик: это не файл рекорда, какой пишет игра.", smallRecord},
        {"journal", g.RecordFile, g.Journal, "Журнал игры слишком велик.", smallJournal},
        {"journal over the default", g.RecordFile, g.Journal + std::string(4u << 20, '\0'), "Журнал игры слишком велик."},
        {"months", g.RecordFile, g.Journal, "В журнале игры слишком много месяцев.", fewMonths},
        {"time", g.RecordFile, g.Journal, "Журнал игры слишком долго проверять: проверка прервана.", littleTime,
         Fault::Stopped},
    };
    for (const Refusal& r : refusals) ExpectRefused(r);
    // The limits are inclusive: a game exactly as large and as long as allowed is accepted, while
    // one byte or one month less in the limits above refuses it.
    hall::SubmissionLimits exact;
    exact.MaxRecordBytes = g.RecordFile.size();
    exact.MaxJournalBytes = g.Journal.size();
    exact.MaxMonths = 1501;
    EXPECT_TRUE(hall::CheckSubmission(g.RecordFile, g.Journal, exact).Outcome);
}

}  // namespace
}  // namespace tg::test
