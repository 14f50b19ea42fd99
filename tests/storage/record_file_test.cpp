/*
 * Checks the record file written at the end of a game: its name, its 54 lines, and what happens to
 * a file already standing under that name. Most tests call SaveFileOfServer in a temporary folder,
 * read the result back as UTF-8 lines and pass them to ExpectValueLines, which recomputes the
 * check lines from the key found in the file. ScriptedRandom takes the place of Generator where
 * the draw itself matters. The last test covers the messages shown to the player.
 */
#include "storage/record_file.h"

#include <gtest/gtest.h>

#include "sim/numeric.h"
#include "sim/string_concat_warning.h"
#include "storage/cp1251_codec.h"
#include "storage/record_file_format.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        // One unfinished line spoils the whole result, so that the tests of the line count fail
        // instead of working on a partial list.
        if (end == std::string::npos) return {"<no line end>"};
        lines.push_back(DecodeCp1251(bytes.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

// The check addends the records site verifies with, in line order.
constexpr std::int64_t CheckAddends[18] = {7, 13, 3, 21, 9, 17, 5, 11, 19, 2, 15, 23, 4, 14, 8, 20, 6, 12};

const TTally SampleTally{1234567, 40321, 5120, 9876, 7654, 3, 2, 1, 4, 0, 2};
const TChronicle SampleChronicle{611, 4, 1931, 1960, TChronicle::NotReached};

// The lines 18..54 a file must hold for these values, given its key.
void ExpectValueLines(const std::vector<std::string>& lines, std::string_view city, std::int32_t score,
                      const TTally& t, const TChronicle& c, std::uint8_t stage) {
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[17], city);
    const std::int64_t values[] = {score, t.TotalPopulation, t.TotalScience, t.TotalCulture, t.TotalSport,
                                   t.TotalMedicine, t.CrimeMonths, t.NobelCount, t.OlympicCount,
                                   t.EpidemicCount, t.TerrorCount, t.EscapeCount, c.PlayMinutes, c.SaveCount,
                                   c.Stage1Year, c.Stage2Year, c.Stage3Year, stage};
    // Stops at 17 because the stage, the last value, has no plain line; it shows up in its check
    // line alone.
    for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(lines[18 + i], std::to_string(values[i])) << "line " << 19 + i;
    const std::int32_t k = std::stoi(lines[35]);
    EXPECT_GE(k, 11);
    EXPECT_LE(k, 35);
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(lines[36 + i], std::to_string(Wrap32(values[i] * k + CheckAddends[i])))
            << "check line " << 37 + i;
    }
}

TEST(StorageRecordFile, IvanGradWith1234) {
    test::TempFolder dir;
    Generator rng;
    const Outcome r = SaveFileOfServer(SampleChronicle, SampleTally, "Иван-град", 1234, 2, rng, dir.Path());
    ASSERT_TRUE(r) << r.Error.message();
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Иван-град1234.txt"});
    const std::vector<std::string> lines = Lines(test::ReadAll(dir / "Иван-град1234.txt"));
    EXPECT_EQ(lines.at(17), "Иван-град");
    EXPECT_EQ(lines.at(18), "1234");
    ExpectValueLines(lines, "Иван-град", 1234, SampleTally, SampleChronicle, 2);
}

TEST(StorageRecordFile, ANameThatCannotStandInAFileNameIsKeptInsideTheFile) {
    test::TempFolder dir;
    Generator rng;
    ASSERT_TRUE(SaveFileOfServer(SampleChronicle, SampleTally, "Град?", 500, 3, rng, dir.Path()));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Град_500.txt"});
    const std::vector<std::string> lines = Lines(test::ReadAll(dir / "Град_500.txt"));
    ExpectValueLines(lines, "Град?", 500, SampleTally, SampleChronicle, 3);
}

TEST(StorageRecordFile, FileNames) {
    // Characters that Windows forbids in file names and control characters are replaced one for
    // one, so "\x1F\x7F" gives two underscores. The score follows the name directly, sign
    // included, and an empty name leaves the score alone as the file name.
    const std::tuple<std::string, std::int32_t, std::string> cases[] = {
        {"Иван-град", 1234, "Иван-град1234.txt"},
        {"Град?", 500, "Град_500.txt"},
        {"Город", -7, "Город-7.txt"},
        {"a\\b/c:d*e?f\"g<h>i|j", 0, "a_b_c_d_e_f_g_h_i_j0.txt"},
        {std::string("x\x01y\x1F\x7Fz\tw"), 1, "x_y__z_w1.txt"},
        {"..", 3, "..3.txt"},
        {"", 12, "12.txt"},
    };
    for (const auto& [city, score, file] : cases) EXPECT_EQ(RecordFileName(city, score), file) << city;
}

TG_GCC12_RESTRICT_OFF
TEST(StorageRecordFile, BannerAndLineEnds) {
    Generator rng;
    const std::string bytes = BuildRecordFile(SampleChronicle, SampleTally, "Иван-град", 1234, 2, rng);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 54);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 54);
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[0], "Файл предназначен для доступа к серверу игры \"Тихоград\".");
    std::vector<std::string> raw;  // banner widths count bytes of the code page
    for (const std::string& l : lines) raw.push_back(EncodeCp1251(l).Bytes);
    // The title with its two blanks is 10 bytes, which leaves 69 stars; the odd one goes to the
    // right.
    EXPECT_EQ(raw[1], std::string(34, '*') + " " + EncodeCp1251("Тихоград").Bytes + " " + std::string(35, '*'));
    const std::string emptyFrame = "*" + std::string(77, ' ') + "*";
    for (const int line : {3, 6, 13, 15}) EXPECT_EQ(raw[line - 1], emptyFrame) << line;
    for (int line = 4; line <= 14; ++line) {
        EXPECT_EQ(raw[line - 1].size(), 79u) << line;
        EXPECT_TRUE(raw[line - 1].front() == '*' && raw[line - 1].back() == '*') << line;
    }
    EXPECT_EQ(raw[15], std::string(79, '*'));
    EXPECT_EQ(raw[16], "");
    bool addressShown = false;
    // The address may stand on any line from 7 to 12; the test does not tie it to one.
    for (int line = 7; line <= 12; ++line) addressShown |= lines[line - 1].find(RecordsSiteAddress()) != std::string::npos;
    EXPECT_TRUE(addressShown);
}
TG_GCC12_RESTRICT_ON

TEST(StorageRecordFile, ANegativeScoreAndWrappingChecks) {
    test::TempFolder dir;
    Generator rng;
    TTally big = SampleTally;
    // Large enough to leave the 32-bit range with any key: even the smallest, 11, gives
    // 22,000,000,013 with the addend, which wraps to 525163533.
    big.TotalPopulation = 2'000'000'000;
    ASSERT_TRUE(SaveFileOfServer(SampleChronicle, big, "Город", -7, 0, rng, dir.Path()));
    const std::vector<std::string> lines = Lines(test::ReadAll(dir / "Город-7.txt"));
    EXPECT_EQ(lines.at(18), "-7");
    ExpectValueLines(lines, "Город", -7, big, SampleChronicle, 0);
    const std::int64_t k = std::stoll(lines.at(35));
    EXPECT_NE(lines.at(37), std::to_string(2'000'000'000LL * k + CheckAddends[1])) << "2e9 x k wraps around";
}

TEST(StorageRecordFile, TheKeyIsOneDrawAfterAReseedAndASecondFileReplacesTheFirst) {
    test::TempFolder dir;
    // The two ends of the draw give keys 11 and 35. Both rounds save the same game into the same
    // folder, so the second file replaces the first and no copy is kept, though their keys differ.
    for (const std::int32_t draw : {0, 24}) {
        test::ScriptedRandom rng;
        rng.Script = {draw};
        ASSERT_TRUE(SaveFileOfServer(SampleChronicle, SampleTally, "Град", 10, 1, rng, dir.Path()));
        EXPECT_EQ(rng.Reseeds, 1);
        ASSERT_EQ(rng.Draws.size(), 1u);
        // The first number of a recorded draw is the bound that was asked for.
        EXPECT_EQ(rng.Draws[0].first, 25);
        EXPECT_EQ(Lines(test::ReadAll(dir / "Град10.txt")).at(35), std::to_string(draw + 11));
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Град10.txt"});
}

// What stands under the name a new record takes, and what becomes of it: a
// record of the very game is replaced; another game's record (or a file that
// is no record at all) is kept under the first number free for it and its
// journal, the journal going with it. The end of the game draws the same
// either way.
TEST(StorageRecordFile, AnotherGamesRecordIsKeptBeforeTheNewOneTakesItsName) {
    // Each variant below departs from the saved game in one thing: a Nobel prize more, an hour
    // more of play, or another stage. One difference is enough to count as another game.
    TTally otherTally = SampleTally;
    ++otherTally.NobelCount;
    TChronicle otherChronicle = SampleChronicle;
    otherChronicle.PlayMinutes += 60;
    Generator keys;
    // Same values under a key drawn separately, so "the same game" has to be decided by the values
    // and not by comparing bytes.
    const std::string same = BuildRecordFile(SampleChronicle, SampleTally, "Град", 10, 1, keys);
    const std::string otherGame = BuildRecordFile(SampleChronicle, otherTally, "Град", 10, 1, keys);
    const std::string otherTime = BuildRecordFile(otherChronicle, SampleTally, "Град", 10, 1, keys);
    const std::string otherStage = BuildRecordFile(SampleChronicle, SampleTally, "Град", 10, 2, keys);
    struct Case {
        const char* What;
        std::string Record;                    // "Град10.txt" before
        std::vector<std::string> Taken;        // names already there besides it
        bool WithJournal;                      // "Град10.tgj" beside it
        std::string KeptAs;                    // empty: replaced
    };
    // A number is free when neither a record nor a journal has it: with 1 taken by a .txt and 2 by
    // a .tgj, the next is 3. The record cut at 300 bytes ends inside the banner, so it does not
    // read as a record and is kept as it stands.
    const Case cases[] = {
        {"the same game, another key", same, {}, true, ""},
        {"another game's figures", otherGame, {}, true, "Град10.1"},
        {"another game's play time", otherTime, {}, false, "Град10.1"},
        {"another stage", otherStage, {}, true, "Град10.1"},
        {"no record at all", "заметки игрока\r\n", {}, false, "Град10.1"},
        {"a record cut short", otherGame.substr(0, 300), {}, true, "Град10.1"},
        {"numbers taken", otherGame, {"Град10.1.txt", "Град10.2.tgj"}, true, "Град10.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        test::TempFolder dir;
        test::WriteAll(dir / "Град10.txt", c.Record);
        if (c.WithJournal) test::WriteAll(dir / "Град10.tgj", "the journal of that game");
        for (const std::string& name : c.Taken) test::WriteAll(dir / name, "taken");
        test::ScriptedRandom rng;
        // Gives the new file key 14. The script holds a single number because one draw is expected
        // on either path.
        rng.Script = {3};
        const RecordFileOutcome r = SaveFileOfServer(SampleChronicle, SampleTally, "Град", 10, 1, rng, dir.Path());
        ASSERT_TRUE(r) << r.Error.message();
        EXPECT_EQ(rng.Reseeds, 1);
        EXPECT_EQ(rng.Draws.size(), 1u);
        ExpectValueLines(Lines(test::ReadAll(dir / "Град10.txt")), "Град", 10, SampleTally, SampleChronicle, 1);
        std::vector<std::string> entries = c.Taken;
        entries.push_back("Град10.txt");
        if (c.KeptAs.empty()) {
            EXPECT_TRUE(r.KeptRecord.empty());
            EXPECT_TRUE(r.KeptJournal.empty());
            if (c.WithJournal) entries.push_back("Град10.tgj");  // the game's own, rewritten after the record
        } else {
            EXPECT_EQ(r.KeptRecord, dir / (c.KeptAs + ".txt"));
            // The kept file must have the same bytes as before, even where they are no valid
            // record.
            EXPECT_EQ(test::ReadAll(r.KeptRecord), c.Record);
            entries.push_back(c.KeptAs + ".txt");
            if (c.WithJournal) {
                EXPECT_EQ(r.KeptJournal, dir / (c.KeptAs + ".tgj"));
                EXPECT_EQ(test::ReadAll(r.KeptJournal), "the journal of that game");
                entries.push_back(c.KeptAs + ".tgj");
            } else {
                EXPECT_TRUE(r.KeptJournal.empty());
            }
        }
        // The names were collected in the order of the checks, and the comparison goes element by
        // element, so they are sorted first.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(dir.Entries(), entries);
    }
}

// A new record that cannot be written after the other game's was kept: the
// kept one is whole and named, the new one is reported as not written.
TEST(StorageRecordFile, AFailedWriteAfterKeepingLosesNothing) {
    test::TempFolder dir;
    TTally otherTally = SampleTally;
    // SampleTally has 2 escapes, so this record belongs to another game and has to be moved aside
    // before the new one is written.
    otherTally.EscapeCount = 0;
    Generator keys;
    const std::string other = BuildRecordFile(SampleChronicle, otherTally, "Град", 10, 1, keys);
    test::WriteAll(dir / "Град10.txt", other);
    // Declared outside the block, so that the outcome outlives the size limit; the limit ends
    // before the folder is read again.
    RecordFileOutcome r;
    {
        test::FileSizeLimit full(100);  // the new file stops at 100 bytes, as on a full disk
        r = SaveFileOfServer(SampleChronicle, SampleTally, "Град", 10, 1, keys, dir.Path());
    }
    EXPECT_FALSE(r);
    // The outcome counts as failed but still names the kept file, so the caller can tell the
    // player where the old record went.
    EXPECT_EQ(r.KeptRecord, dir / "Град10.1.txt");
    EXPECT_EQ(test::ReadAll(dir / "Град10.1.txt"), other);
    // Nothing is left under the new name either, not even the first 100 bytes.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Град10.1.txt"});
}

TEST(StorageRecordFile, VictoryMessages) {
    // The months of crime come last in the sentence, though they stand before the other five
    // counts in TTally.
    EXPECT_EQ(IncidentsMessage(SampleTally),
              "Знайте, что у вас случилось: Нобелевская премия: 2; выиграли в олимпиаде: 1; случилось эпидемий: 4; "
              "терактов: 0; побегов из тюрьмы: 2; город утопал в преступности 3 месяцев.");
    EXPECT_EQ(RecordFileReadyMessage("Град_500.txt"),
              "Успешно сгенерирован файл \"Град_500.txt\"! Вы можете отправить свой рекорд в интернет-таблицу на " +
                  std::string(RecordsSiteAddress()) +
                  ". Более подробную информацию смотрите в файле помощи к игре: Help.html");
    // Another game's record kept first: said between the two sentences.
    RecordFileOutcome kept;
    // A full path goes in, and the sentence shows just the file name.
    kept.KeptRecord = "/игры/Град_500.1.txt";
    EXPECT_EQ(KeptRecordSentence(kept), "Файл другой игры с тем же именем сохранён как \"Град_500.1.txt\".");
    kept.KeptJournal = "/игры/Град_500.1.tgj";
    const std::string sentence = KeptRecordSentence(kept);
    EXPECT_EQ(sentence, "Файл другой игры с тем же именем сохранён как \"Град_500.1.txt\", "
                        "а её журнал — как \"Град_500.1.tgj\".");
    EXPECT_EQ(RecordFileReadyMessage("Град_500.txt", sentence),
              "Успешно сгенерирован файл \"Град_500.txt\"! " + sentence +
                  " Вы можете отправить свой рекорд в интернет-таблицу на " + std::string(RecordsSiteAddress()) +
                  ". Более подробную информацию смотрите в файле помощи к игре: Help.html");
    // With nothing kept there is no sentence at all, not one with empty quotes.
    EXPECT_EQ(KeptRecordSentence(RecordFileOutcome{}), "");
}

}  // namespace
}  // namespace tg
