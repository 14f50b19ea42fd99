/*
 * Pins down how the seven-row table is stored on disk and what becomes of it when a game ends.
 * Some tests encode a sample table with seeded draws, find the parts of the result from its first
 * word, and compare, edit or cut the bytes before decoding them again. Others run the end-of-game
 * entry or the records screen on a table in a temporary folder, and check the returned result
 * together with the message boxes and what then lies in the folder. A fixed clock makes the names
 * of damaged copies predictable.
 */
#include "storage/high_scores.h"

#include <gtest/gtest.h>

#include <limits>

#include "sim/numeric.h"
#include "storage/cp1251_codec.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/at_once.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

using test::PutWord;
using test::WordAt;

// Each row's score is stored × (key + a) in block A and × (key + b) in block B.
constexpr std::int32_t FactorA[7] = {17, 5, 23, 11, 2, 19, 8};
// A row's two numbers differ, so a nonzero score has two unlike words on disk. With key 10, row
// 1's 9120 is 9120 × 27 = 246240 in block A and 9120 × 14 = 127680 in block B.
constexpr std::int32_t FactorB[7] = {4, 21, 9, 14, 27, 6, 12};

// Sorted from high to low and made of edge cases: a name of just 18 characters, an e-mail of 19,
// empty texts, two scores one point apart, a zero and a negative score. The scores add up to
// 26499. A table read back from a file differs from this one in row 2's e-mail, which loses its
// last character.
HighScoreTable SampleTable() {
    return {{{"Иван-град", "ivan@grad.ru", 9120},
             {"Абвгдеёжзийклмнопр", "Длинный адрес почты", 7300},
             {"Ёлкино", "", 5000},
             {"Град?", "a@b.c", 4999},
             {"", "", 120},
             {"Z", "z", 0},
             {"Минус", "m@m.m", -40}}};
}

// The game's table in `dir`, its damaged copies named as at 09:05:02 on
// 7 March 2025.
std::tm CopyTime() {
    std::tm t{};
    // A tm counts years from 1900 and months from 0, so March is 2.
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 2;
    return t;
}

// Replaces the clock alone; the path and the name shown in messages stay as the game sets them.
HighScoreFile TableIn(const test::TempFolder& dir) {
    HighScoreFile file = GameHighScoreFile(dir.Path());
    file.Now = CopyTime;
    return file;
}

// Where the parts of a table file lie, from its first word.
struct TableLayout {
    // N is the padding count and P the place of the key. After the key come 18 offsets at P + 4,
    // the plain sum, 28 text slots, the two score blocks and the sum × key, which ends the file at
    // P + 2268, that is 4N + 2276.
    std::size_t N, P;
    // Groups 0 and 1 hold the two copies of the names, group 3 the second copy of the e-mails. A
    // group is 7 rows × 76 bytes = 532, so Slot(1, 0) is P + 612. A slot begins with a length byte
    // and room for 18 characters.
    std::size_t Slot(std::size_t group, std::size_t row) const { return P + 80 + 532 * group + 76 * row; }
    std::size_t A(std::size_t row) const { return P + 2208 + 4 * row; }
    std::size_t B(std::size_t row) const { return P + 2236 + 4 * row; }
    std::size_t F() const { return P + 2264; }
};

TableLayout LayoutOf(std::string_view file) {
    // The count is taken as it stands, so this must run before the first word is edited. The 8
    // covers that word and the one padding word beyond N: with N = 5 the key lies at byte 28.
    const auto n = static_cast<std::size_t>(WordAt(file, 0));
    return {n, 8 + 4 * n};
}

// A table file of the sample rows with one bit of a name's second copy flipped.
std::string DamagedTableFile(std::uint64_t seed) {
    Generator rng(SystemTimeOfDayMs, seed);
    std::string file = EncodeHighScores(SampleTable(), rng);
    // Byte 2 of a slot is its second character. The length and the first copy stay intact, so the
    // damage shows only as a disagreement between the copies.
    file[LayoutOf(file).Slot(1, 0) + 2] ^= 0x20;
    return file;
}

TEST(StorageHighScoresLayout, LengthKeysAndSumsLieWhereTheLayoutSays) {
    const HighScoreTable table = SampleTable();
    std::int32_t sum = 0;
    for (const auto& row : table) sum += row.Score;
    // The seeds vary the padding, so a position that is right for one length by chance fails for
    // another.
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        Generator rng(SystemTimeOfDayMs, seed);
        const std::string file = EncodeHighScores(table, rng);
        const TableLayout l = LayoutOf(file);
        ASSERT_GE(l.N, 5u); ASSERT_LE(l.N, 29u);
        ASSERT_EQ(file.size(), 4 * l.N + 2276);
        // The row numbers run from 2 to 27, so a key of at least 1 keeps each factor above 0 and
        // the score can be divided out again.
        const std::int32_t k = WordAt(file, l.P);
        ASSERT_GE(k, 1); ASSERT_LE(k, 99);
        for (std::size_t i = 0; i < 18; ++i) {
            const std::int32_t o = WordAt(file, l.P + 4 + 4 * i);
            ASSERT_TRUE(o >= 0 && o <= 24);
        }
        EXPECT_EQ(WordAt(file, l.P + 76), sum);
        // The product is taken in 64 bits before it is wrapped to 32. With these scores it still
        // fits: 26499 × 99 = 2623401.
        EXPECT_EQ(WordAt(file, l.F()), Wrap32(std::int64_t{sum} * k));
        for (std::size_t r = 0; r < 7; ++r) {
            EXPECT_EQ(WordAt(file, l.A(r)), table[r].Score * (k + FactorA[r]));
            EXPECT_EQ(WordAt(file, l.B(r)), table[r].Score * (k + FactorB[r]));
        }
        // The four groups follow one another without gaps, so one index runs through 4 × 7 = 28
        // slots. The text takes 19 of a slot's 76 bytes, and the other 57 repeat the start of the
        // offsets.
        for (std::size_t slot = 0; slot < 28; ++slot) {
            EXPECT_EQ(file.substr(l.Slot(0, 0) + 76 * slot + 19, 57), file.substr(l.P + 4, 57));
        }
    }
}

TEST(StorageHighScoresLayout, TextsAreScrambledWithOffsetsAndTheSlotsAddend) {
    HighScoreTable table{};
    table[2].Name = "Ёж";
    Generator rng(SystemTimeOfDayMs, 8);
    const std::string file = EncodeHighScores(table, rng);
    const TableLayout l = LayoutOf(file);
    const std::string stored = EncodeCp1251("Ёж").Bytes;
    for (std::size_t group : {0u, 1u}) {
        const std::size_t at = l.Slot(group, 2);
        const std::int32_t d = group == 0 ? 2 : 12;  // row 3 adds 2 in its first copies, 12 in its second
        // The length is stored plain, without offset or addend, and counts CP1251 characters of
        // one byte.
        EXPECT_EQ(file[at], 2);
        for (std::size_t i = 1; i <= 2; ++i) {
            // Character i takes offset i - 1 in both copies, so the copies differ by the slot's
            // addend alone. The sum wraps at a byte: ж is 0xE6 (230), and with an offset of 24 the
            // second copy stores 230 + 24 + 12 = 266 as 10.
            const auto o = static_cast<unsigned>(WordAt(file, l.P + 4 + 4 * (i - 1)));
            EXPECT_EQ(static_cast<unsigned char>(file[at + i]),
                      (static_cast<unsigned char>(stored[i - 1]) + o + static_cast<unsigned>(d)) & 0xFF);
        }
    }
    EXPECT_NE(file.substr(l.Slot(0, 2), 19), file.substr(l.Slot(1, 2), 19)) << "the two copies differ on disk";
}

TEST(StorageHighScores, FilesOfDifferentDrawsReadBackToTheSameTable) {
    HighScoreTable expected = SampleTable();
    expected[1].Name = "Абвгдеёжзийклмнопр";
    expected[1].Mail = "Длинный адрес почт";  // cut to 18 characters
    std::string previous;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Generator rng(SystemTimeOfDayMs, seed);
        const std::string file = EncodeHighScores(SampleTable(), rng);
        // Equal bytes for two neighbouring seeds would mean that the draws do not reach the file.
        // The first round compares with an empty string and passes by itself.
        EXPECT_NE(file, previous);
        previous = file;
        HighScoreTable read;
        ASSERT_TRUE(DecodeHighScores(file, read)) << seed;
        ASSERT_EQ(read, expected) << seed;
    }
}

TEST(StorageHighScores, ANegativePaddingCountMeansNoPadding) {
    Generator rng(SystemTimeOfDayMs, 4);
    const std::string file = EncodeHighScores(SampleTable(), rng);
    const TableLayout l = LayoutOf(file);
    std::string bare(4, '\0');
    // With a count of -1 the N + 1 padding words come to none, so the key follows at byte 4, as 8
    // + 4 × -1 also gives.
    PutWord(bare, 0, -1);
    bare += file.substr(l.P);
    HighScoreTable a, b;
    ASSERT_TRUE(DecodeHighScores(file, a));
    ASSERT_TRUE(DecodeHighScores(bare, b));
    EXPECT_EQ(a, b);
}

// Edits that the checks catch, each on a fresh file.
TEST(StorageHighScores, EditsFailTheChecks) {
    // The edits are lambdas without captures, which convert to plain function pointers. They
    // overwrite bytes in place and leave the length alone, so it is the contents that must be
    // refused, not the size.
    struct Edit {
        const char* What;
        void (*Apply)(std::string&, const TableLayout&);
    };
    const Edit edits[] = {
        {"a byte of a name's second copy", [](std::string& f, const TableLayout& l) { f[l.Slot(1, 0) + 3] ^= 1; }},
        {"a name's second length", [](std::string& f, const TableLayout& l) { f[l.Slot(1, 3)] = 3; }},
        {"a byte of an e-mail's second copy", [](std::string& f, const TableLayout& l) { f[l.Slot(3, 1) + 1] += 1; }},
        {"a score in block A", [](std::string& f, const TableLayout& l) { PutWord(f, l.A(2), WordAt(f, l.A(2)) + 1000); }},
        {"a score in block B", [](std::string& f, const TableLayout& l) { PutWord(f, l.B(0), 0); }},
        {"the sum", [](std::string& f, const TableLayout& l) { PutWord(f, l.P + 76, WordAt(f, l.P + 76) + 1); }},
        {"F", [](std::string& f, const TableLayout& l) { PutWord(f, l.F(), 5); }},
        {"key 0", [](std::string& f, const TableLayout& l) { PutWord(f, l.P, 0); }},
        {"key making a factor 0", [](std::string& f, const TableLayout& l) { PutWord(f, l.P, -11); }},  // row 4 is stored × (key + 11)
        {"key making a factor -1", [](std::string& f, const TableLayout& l) {
             // Key -5 makes this factor -1, and the smallest 32-bit number divided by -1 is
             // 2147483648, one more than fits. That division is undefined in C++, so the key must
             // be refused before it is used.
             PutWord(f, l.P, -1 - 4);  // row 1's check is stored × (key + 4)
             PutWord(f, l.B(0), std::numeric_limits<std::int32_t>::min());
         }},
        {"a huge padding count", [](std::string& f, const TableLayout&) { PutWord(f, 0, 0x7FFFFFFF); }},
    };
    for (const Edit& e : edits) {
        Generator rng(SystemTimeOfDayMs, 77);
        std::string file = EncodeHighScores(SampleTable(), rng);
        // LayoutOf runs before the edit does, so the places are those of the whole file even when
        // the padding count is overwritten.
        e.Apply(file, LayoutOf(file));
        HighScoreTable read;
        EXPECT_EQ(DecodeHighScores(file, read).Kind, Fault::Damaged) << e.What;
    }
}

TEST(StorageHighScores, EveryTruncationFailsTheChecks) {
    Generator rng(SystemTimeOfDayMs, 9);
    const std::string file = EncodeHighScores(SampleTable(), rng);
    // Length 0 is among the cuts: empty content counts as damaged, not as missing. The loop stops
    // one byte short of the full size, at which the file would decode.
    for (std::size_t length = 0; length < file.size(); ++length) {
        HighScoreTable read;
        ASSERT_EQ(DecodeHighScores(std::string_view(file).substr(0, length), read).Kind, Fault::Damaged) << length;
    }
    test::TempFolder dir;
    test::WriteAll(dir / "Top7.top", file.substr(0, file.size() / 2));
    HighScoreTable read;
    test::RecordingHost host;
    EXPECT_EQ(ReadHighScoresForRecords(read, host, TableIn(dir)).Kind, Fault::Damaged);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{DamagedTableMessage("Top7.top")});
}

TEST(StorageHighScores, InsertionTakesTheFirstRowWithAStrictlySmallerScore) {
    struct Case {
        std::int32_t Score;
        std::optional<std::size_t> Row;
    };
    // A tie goes below the row it equals: 9120 lands in row 2, 5000 in row 4, and 0 in row 7 above
    // -40. A new -40 only equals the last row and finds no place.
    const Case cases[] = {{10000, 0}, {9120, 1}, {5000, 3}, {4999, 4}, {1, 5}, {0, 6}, {-39, 6}, {-40, std::nullopt}};
    for (const Case& c : cases) {
        HighScoreTable table = SampleTable();
        const HighScoreTable before = table;
        EXPECT_EQ(InsertScore(table, c.Score, "Новгород-на-Волге-и-Оке"), c.Row) << c.Score;
        if (!c.Row) {
            EXPECT_EQ(table, before);
            continue;
        }
        const std::size_t r = *c.Row;
        for (std::size_t i = 0; i < r; ++i) EXPECT_EQ(table[i], before[i]);
        // The name is cut to 18 characters in memory already, not just when the file is written.
        EXPECT_EQ(table[r], (HighScoreRow{"Новгород-на-Волге-", "mer@tikhograd.ru", c.Score}));
        // The rows below move down by one and the old row 7 drops out. For row 7 itself this loop
        // does not run.
        for (std::size_t i = r + 1; i < 7; ++i) EXPECT_EQ(table[i], before[i - 1]);
    }
}

TEST(StorageHighScoresGameEnd, SevenEqualScoresLeaveTheFileAlone) {
    test::TempFolder dir;
    HighScoreTable full{};
    for (auto& row : full) row = {"Город", "g@g.g", 500};
    Generator rng(SystemTimeOfDayMs, 1);
    ASSERT_TRUE(WriteHighScores(full, rng, dir / "Top7.top"));
    const std::string before = test::ReadAll(dir / "Top7.top");
    HighScoreTable table;
    test::RecordingHost host;
    // 500 is not above any row, so it finds no place. Write stays empty because no write was
    // tried, and that does not count as a failure.
    const GameEndTable r = EnterScoreAtGameEnd(table, 500, "Новый", rng, host, TableIn(dir));
    EXPECT_TRUE(r.Read);
    EXPECT_FALSE(r.Row);
    EXPECT_FALSE(r.Write);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(table, full);
    EXPECT_EQ(test::ReadAll(dir / "Top7.top"), before);
    EXPECT_TRUE(host.Boxes.empty());
}

TEST(StorageHighScoresGameEnd, ABestScoreBecomesRowOneAndIsWritten) {
    test::TempFolder dir;
    Generator rng(SystemTimeOfDayMs, 2);
    ASSERT_TRUE(WriteHighScores(SampleTable(), rng, dir / "Top7.top"));
    HighScoreTable table;
    test::RecordingHost host;
    const GameEndTable r = EnterScoreAtGameEnd(table, 20000, "Иван-град", rng, host, TableIn(dir));
    ASSERT_EQ(r.Row, std::optional<std::size_t>(0));
    // An empty Write means that no write was tried, so both its presence and the success inside it
    // are needed.
    ASSERT_TRUE(r.Write && *r.Write);
    EXPECT_FALSE(r.Failed());
    HighScoreTable reread;
    ASSERT_TRUE(DecodeHighScores(test::ReadAll(dir / "Top7.top"), reread));
    EXPECT_EQ(reread, table);
    EXPECT_EQ(reread[0], (HighScoreRow{"Иван-град", "mer@tikhograd.ru", 20000}));
    HighScoreTable expectedBelow;
    // The round trip cuts row 2's e-mail as the file did; a comparison with SampleTable itself
    // would fail there. Its draws may differ from the file's, since the decoded table does not
    // show them.
    DecodeHighScores(EncodeHighScores(SampleTable(), rng), expectedBelow);
    for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(reread[i], expectedBelow[i - 1]);
    // The lock file stays after the entry, and no temporary file may be left beside the table.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Top7.top", "Top7.top.lock"}));
}

// Two games ending at the same moment, each in a process of its own, over
// and over: each reads the table, enters its score and renames the new
// table into place, and without the lock the second rename throws away the
// first game's row.
TEST(StorageHighScoresGameEnd, TwoGamesEndingAtOnceBothKeepTheirScores) {
    constexpr int Rounds = 40;
    int lost = 0;
    for (int round = 0; round < Rounds; ++round) {
        test::TempFolder dir;
        // The path is settled before the games start, so both meet at one table and one lock.
        const HighScoreFile file = TableIn(dir);
        const bool entered = test::RunAtOnce(2, [&](int game) {
            Generator rng(SystemTimeOfDayMs, static_cast<std::uint64_t>(game));
            HighScoreTable table;
            test::RecordingHost host;
            return !EnterScoreAtGameEnd(table, 100 + game, game == 0 ? "Первый" : "Второй", rng, host, file).Failed();
        });
        ASSERT_TRUE(entered) << round;
        HighScoreTable read;
        ASSERT_TRUE(DecodeHighScores(test::ReadAll(file.Path), read)) << round;
        // Whichever game is first, 101 must end above 100: it either pushes 100 down or is already
        // there when 100 goes in below. A lost score leaves an empty row 2. Losses are counted
        // over the rounds, so a failure also tells how often they occur.
        if (read[0].Score != 101 || read[1].Score != 100) ++lost;
    }
    EXPECT_EQ(lost, 0) << "rounds of " << Rounds << " that lost a score";
}

// Without the lock beside it the table is not touched: told, left as it
// was, the score not entered. (A folder where the lock file should be: the
// tests run as root, so no mode keeps the lock file from being made.)
TEST(StorageHighScoresGameEnd, ATableThatCannotBeLockedIsLeftAsItWas) {
    test::TempFolder dir;
    Generator rng(SystemTimeOfDayMs, 9);
    ASSERT_TRUE(WriteHighScores(SampleTable(), rng, dir / "Top7.top"));
    const std::string before = test::ReadAll(dir / "Top7.top");
    std::filesystem::create_directory(dir / "Top7.top.lock");
    HighScoreTable table;
    test::RecordingHost host;
    // 20000 would take row 1 of the sample, so an empty Row shows that the lock stopped the entry
    // and not a want of points.
    const GameEndTable r = EnterScoreAtGameEnd(table, 20000, "Град", rng, host, TableIn(dir));
    EXPECT_EQ(r.Lock.Kind, Fault::NotRegular);
    EXPECT_FALSE(r.Row);
    EXPECT_FALSE(r.Write);
    EXPECT_TRUE(r.Failed());
    ASSERT_EQ(host.Texts(), std::vector<std::string>{"Не удалось заблокировать файл лучшей семёрки Top7.top (файл "
                                                     "блокировки Top7.top.lock: это папка, а не файл). Результат этой "
                                                     "игры в таблицу не внесён, файл оставлен как был."});
    EXPECT_EQ(host.Boxes[0].Kind, BoxKind::Error);
    EXPECT_EQ(test::ReadAll(dir / "Top7.top"), before);
}

// A damaged table is kept beside itself before the new one takes its place,
// never over an earlier copy.
TEST(StorageHighScoresGameEnd, ADamagedTableIsKeptThenStartedAgainWithTheOneNewRow) {
    const std::string stamp = "Top7.top.damaged-20250307-090502";
    struct Case {
        std::vector<std::string> Earlier;  // copies already there
        std::string Copy;
    };
    // A number is added only if the name for that second is taken, starting at 2. The copy from a
    // second earlier in the last case has another name and does not shift the count.
    const Case cases[] = {
        {{}, stamp},
        {{stamp}, stamp + "-2"},
        {{stamp, stamp + "-2", "Top7.top.damaged-20250307-090501"}, stamp + "-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Copy);
        test::TempFolder dir;
        const std::string file = DamagedTableFile(3);
        test::WriteAll(dir / "Top7.top", file);
        for (const std::string& earlier : c.Earlier) test::WriteAll(dir / earlier, "earlier " + earlier);

        // Filled beforehand to show that the caller's table is emptied: neither these rows nor the
        // readable ones in the file may pass into the new table.
        HighScoreTable table = SampleTable();
        test::RecordingHost host;
        Generator rng(SystemTimeOfDayMs, 3);
        const GameEndTable r = EnterScoreAtGameEnd(table, 42, "Град", rng, host, TableIn(dir));
        EXPECT_EQ(r.Read.Kind, Fault::Damaged);
        ASSERT_TRUE(r.Kept && *r.Kept);
        EXPECT_EQ(r.Kept->Path, dir / c.Copy);
        EXPECT_FALSE(r.Failed());
        ASSERT_EQ(host.Texts(), std::vector<std::string>{"Файл лучшей семёрки Top7.top был повреждён. Он сохранён как " +
                                                         c.Copy + ", а таблица начата заново."});
        EXPECT_EQ(host.Boxes[0].Kind, BoxKind::Error);
        EXPECT_EQ(test::ReadAll(dir / c.Copy), file);
        for (const std::string& earlier : c.Earlier) EXPECT_EQ(test::ReadAll(dir / earlier), "earlier " + earlier);

        EXPECT_EQ(r.Row, std::optional<std::size_t>(0));
        HighScoreTable expected{};
        expected[0] = {"Град", "mer@tikhograd.ru", 42};
        EXPECT_EQ(table, expected);
        HighScoreTable reread;
        ASSERT_TRUE(DecodeHighScores(test::ReadAll(dir / "Top7.top"), reread));
        EXPECT_EQ(reread, expected);
    }
}

// A copy that cannot be made (here its name is too long for the folder,
// the table's own name not) leaves the damaged table where it is.
TEST(StorageHighScoresGameEnd, ADamagedTableThatCannotBeKeptIsNotReplaced) {
    test::TempFolder dir;
    // The name has 232 + 4 = 236 bytes. The lock's suffix makes it 241, within the 255 that Linux
    // file systems commonly allow, but the 24 characters added for the copy make it 260. So the
    // lock can be taken, and it is the copy that fails.
    const std::string name = std::string(232, 't') + ".top";
    const std::string file = DamagedTableFile(5);
    test::WriteAll(dir / name, file);
    HighScoreTable table;
    test::RecordingHost host;
    Generator rng(SystemTimeOfDayMs, 5);
    // The message uses the second value, long.top, and not the name in the path.
    const GameEndTable r = EnterScoreAtGameEnd(table, 42, "Град", rng, host, {dir / name, "long.top", CopyTime});
    ASSERT_TRUE(r.Kept);
    EXPECT_EQ(r.Kept->Error, std::errc::filename_too_long);
    EXPECT_FALSE(r.Row);
    EXPECT_FALSE(r.Write);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Файл лучшей семёрки long.top повреждён, а сохранить его копию "
                                                     "не удалось: слишком длинное имя файла. Результат этой игры в "
                                                     "таблицу не внесён, файл оставлен как был."});
    EXPECT_EQ(test::ReadAll(dir / name), file);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{name, name + ".lock"}));
}

TEST(StorageHighScoresGameEnd, ADamagedTableAndNoPositiveScoreLeaveTheFileUntouched) {
    test::TempFolder dir;
    const std::string file = DamagedTableFile(4);
    test::WriteAll(dir / "Top7.top", file);
    // An emptied table has 0 in its rows and a new score must be strictly higher, so neither value
    // wins a place. With no new table to write, the damaged one need not be copied. The second
    // round also finds the lock file already there.
    for (const std::int32_t score : {0, -5}) {
        HighScoreTable table;
        test::RecordingHost host;
        Generator rng(SystemTimeOfDayMs, 4);
        const GameEndTable r = EnterScoreAtGameEnd(table, score, "Град", rng, host, TableIn(dir));
        EXPECT_EQ(r.Read.Kind, Fault::Damaged);
        EXPECT_FALSE(r.Row);
        EXPECT_FALSE(r.Kept);
        EXPECT_FALSE(r.Failed());
        EXPECT_EQ(host.Texts(), std::vector<std::string>{"Файл лучшей семёрки Top7.top повреждён. Результат этой "
                                                         "игры места в таблице не занял, файл оставлен как был."});
        // Unlike the records screen, the end of a game hands back no rows from a damaged file.
        EXPECT_EQ(table, HighScoreTable{});
        EXPECT_EQ(test::ReadAll(dir / "Top7.top"), file);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Top7.top", "Top7.top.lock"}));
    }
}

TEST(StorageHighScoresGameEnd, AMissingTableIsEmptyWithoutAMessage) {
    test::TempFolder dir;
    Generator rng(SystemTimeOfDayMs, 5);
    // Filled beforehand: a missing file must empty the caller's table, or these rows would be
    // ranked and written as if they had been read.
    HighScoreTable table = SampleTable();
    test::RecordingHost host;
    const GameEndTable r = EnterScoreAtGameEnd(table, 300, "Град", rng, host, TableIn(dir));
    EXPECT_EQ(r.Read.Kind, Fault::Missing);
    EXPECT_TRUE(host.Boxes.empty());
    EXPECT_EQ(table[0], (HighScoreRow{"Град", "mer@tikhograd.ru", 300}));
    EXPECT_EQ(table[1], HighScoreRow{});
    EXPECT_TRUE(std::filesystem::exists(dir / "Top7.top"));
}

TEST(StorageHighScoresRecords, TheRecordsScreenReportsButKeepsWhatWasRead) {
    test::TempFolder dir;
    Generator rng(SystemTimeOfDayMs, 6);
    std::string file = EncodeHighScores(SampleTable(), rng);
    // Flips a bit in the fifth character of row 3's name, in the second copy. The first copies and
    // the scores are intact, so there is still something to show.
    file[LayoutOf(file).Slot(1, 2) + 5] ^= 4;
    test::WriteAll(dir / "Top7.top", file);
    HighScoreTable table;
    test::RecordingHost host;
    EXPECT_EQ(ReadHighScoresForRecords(table, host, TableIn(dir)).Kind, Fault::Damaged);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Файл лучшей семёрки Top7.top повреждён: показано то, что "
                                                     "удалось из него прочитать. В конце следующей игры он будет "
                                                     "сохранён под другим именем, а таблица начата заново."});
    EXPECT_EQ(table[0].Name, "Иван-град");
    EXPECT_EQ(table[2].Score, 5000);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Top7.top"}) << "reading takes no lock and keeps no copy";

    std::filesystem::remove(dir / "Top7.top");
    test::RecordingHost quiet;
    // The table still holds the rows just read, so this also checks that a missing file clears
    // them.
    EXPECT_EQ(ReadHighScoresForRecords(table, quiet, TableIn(dir)).Kind, Fault::Missing);
    EXPECT_EQ(table, HighScoreTable{});
    EXPECT_TRUE(quiet.Boxes.empty());

    // A folder at the path is not a missing file, so this time the player is told.
    std::filesystem::create_directory(dir / "Top7.top");
    test::RecordingHost loud;
    EXPECT_TRUE(ReadHighScoresForRecords(table, loud, TableIn(dir)).Unreadable());
    EXPECT_EQ(loud.Texts(), std::vector<std::string>{"Не удалось прочитать файл лучшей семёрки Top7.top: это папка, а не файл."});
}

// A table that cannot be read at the end of a game: the player's seven rows
// stay on disk as they were and the score is not entered.
TEST(StorageHighScoresGameEnd, AnUnreadableTableIsKeptAndTheScoreNotEntered) {
    test::TempFolder dir;
    Generator rng(SystemTimeOfDayMs, 7);
    std::filesystem::create_directory(dir / "Top7.top");
    // This file would be gone if the entry had removed or replaced the folder.
    test::WriteAll(dir / "Top7.top" / "inside", "kept");
    HighScoreTable table = SampleTable();
    test::RecordingHost host;
    const GameEndTable r = EnterScoreAtGameEnd(table, 20000, "Град", rng, host, TableIn(dir));
    EXPECT_TRUE(r.Read.Unreadable());
    EXPECT_FALSE(r.Row);
    EXPECT_FALSE(r.Write);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Не удалось прочитать файл лучшей семёрки Top7.top: это папка, а "
                                                     "не файл. Результат этой игры в таблицу не внесён, файл оставлен "
                                                     "как был."});
    EXPECT_EQ(test::ReadAll(dir / "Top7.top" / "inside"), "kept");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Top7.top", "Top7.top.lock"}));
}

// A rewrite that fails (files here may grow to 1000 bytes only, a table
// takes over 2000) is told, and what was on disk stays: no table, or the
// damaged one, which has been kept all the same.
TEST(StorageHighScoresGameEnd, AFailedRewriteIsToldAndTheFileLeftAsItWas) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        test::TempFolder dir;
        const std::string file = DamagedTableFile(8);
        if (damaged) test::WriteAll(dir / "Top7.top", file);
        HighScoreTable table;
        test::RecordingHost host;
        Generator rng(SystemTimeOfDayMs, 8);
        // The limit ends when the lambda returns, so it covers the entry alone and not the checks
        // after it.
        const GameEndTable r = [&] {
            // The shortest table, with N = 5, takes 4 × 5 + 2276 = 2296 bytes, so no draw of the
            // padding count can bring it under the limit.
            const test::FileSizeLimit full(1000);
            return EnterScoreAtGameEnd(table, 300, "Град", rng, host, TableIn(dir));
        }();
        ASSERT_TRUE(r.Write);
        EXPECT_EQ(r.Write->Error, std::errc::file_too_large);
        EXPECT_TRUE(r.Failed());
        const std::string notWritten = "Не удалось записать файл лучшей семёрки Top7.top: " +
                                       SystemErrorReason(EFBIG) + ". Результат этой игры в таблицу не внесён.";
        const std::string copy = "Top7.top.damaged-20250307-090502";
        if (damaged) {
            // The first message does not say that the table was begun again, as it does after a
            // successful write; the second tells why.
            EXPECT_EQ(host.Texts(), (std::vector<std::string>{
                                        "Файл лучшей семёрки Top7.top повреждён. Он сохранён как " + copy + ".",
                                        notWritten}));
            EXPECT_EQ(test::ReadAll(dir / "Top7.top"), file);
            // The copy is whole, over 2000 bytes, although it was made under the limit: a way of
            // keeping it that writes the bytes anew would fail here.
            EXPECT_EQ(test::ReadAll(dir / copy), file);
        } else {
            EXPECT_EQ(host.Texts(), std::vector<std::string>{notWritten});
            // The failed write leaves no partial file behind.
            EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Top7.top.lock"});
        }
        for (const auto& box : host.Boxes) EXPECT_EQ(box.Kind, BoxKind::Error);
    }
}

TEST(StorageHighScores, WritingReseedsFirst) {
    test::TempFolder dir;
    test::ScriptedRandom rng;
    ASSERT_TRUE(WriteHighScores(SampleTable(), rng, dir / "Top7.top"));
    EXPECT_EQ(rng.Reseeds, 1);
    std::vector<std::int32_t> bounds;
    for (const auto& d : rng.Draws) bounds.push_back(d.first);
    // The draws come in a fixed order: the count, N + 1 padding words, the key and 18 offsets, 1 +
    // 6 + 1 + 18 = 26 in all. A bound of 25 gives offsets from 0 to 24 and, with 5 added, counts
    // from 5 to 29; a bound of 99 gives keys from 1 to 99. A change of order or bounds would give
    // other bytes for the same draws and break the golden table.
    std::vector<std::int32_t> expected{25};
    expected.insert(expected.end(), 6, 999999999);  // N = 5
    expected.push_back(99);
    expected.insert(expected.end(), 18, 25);
    EXPECT_EQ(bounds, expected);
}

}  // namespace
}  // namespace tg
