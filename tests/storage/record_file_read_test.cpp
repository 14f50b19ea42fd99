/*
 * Checks that ReadRecordFile accepts what BuildRecordFile writes and refuses a file altered in a
 * single place, naming the fault and the line. FixedDraw fixes the random draw, so the key of a
 * built file is known and check lines can be computed by hand. The refusal tests split a good file
 * into lines, change something, join it again and compare the fault, its kind and its line. Line
 * numbers count from 1, while the vectors of lines count from 0.
 */
#include "storage/record_file_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/numeric.h"
#include "storage/cp1251_codec.h"
#include "storage/record_file.h"
#include "storage/record_file_format.h"
#include "storage/text_lines.h"
#include "tests/storage/storage_fixtures.h"

namespace tg {
namespace {

// Always draws the same number: the key of a file is then known.
class FixedDraw final : public RandomSource {
public:
    explicit FixedDraw(std::int32_t r) : r_(r) {}
    std::int32_t Random(std::int32_t) override { return r_; }
    void Reseed() override {}

private:
    std::int32_t r_;
};

const TTally SampleTally{1234567, 40321, 5120, 9876, 7654, 3, 2, 1, 4, 0, 2};
const TChronicle SampleChronicle{611, 4, 1931, 1960, TChronicle::NotReached};

// Needs CR LF after the last line as well, which holds for its callers since they pass what
// BuildRecordFile returned. JoinLines is its inverse, so an untouched file survives the trip byte
// for byte.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The check line for a value: value times key plus the addend of its position, wrapped to 32 bits.
// The product is formed in 64 bits, so it does not overflow before Wrap32 cuts it.
std::string Check(std::int64_t value, std::int32_t key, std::size_t index) {
    return std::to_string(Wrap32(value * key + record_file::CheckAddend[index]));
}

struct RoundTrip {
    std::string Name;
    std::int32_t Score;
    TTally Tally;
    TChronicle Chronicle;
    std::uint8_t Stage;
};

TEST(StorageRecordFileRead, ReadsBackWhatTheWriterWrote) {
    constexpr std::int32_t Max = 2147483647, Min = -2147483647 - 1;
    // The cases sit on the limits: scores and totals at both ends of 32 bits, whose check lines
    // wrap, counts of 255, an empty name, and one of 18 letters, the longest accepted.
    const RoundTrip cases[] = {
        {"Иван-град", 1234, SampleTally, SampleChronicle, 2},
        {"Град?", -500, SampleTally, SampleChronicle, 3},
        {"<script>&\"'", 0, TTally{}, TChronicle{}, 0},
        {"Ёлкино «Ъ» №1", Min, TTally{Max, Min, -1, 0, 1, Max, 255, 255, 0, 1, 255}, TChronicle{Min, Max, 2050, 2050, 2050}, 1},
        {"", Max, SampleTally, SampleChronicle, 0},
        {"абвгдеёжзийклмнопр", 7, SampleTally, SampleChronicle, 3},  // 18 letters
    };
    for (const RoundTrip& c : cases) {
        // The lowest, a middle and the highest draw, as the writer asks for one of 25 numbers, 0
        // to 24.
        for (const std::int32_t draw : {0, 13, 24}) {
            FixedDraw rng(draw);
            const std::string file = BuildRecordFile(c.Chronicle, c.Tally, c.Name, c.Score, c.Stage, rng);
            const RecordFileRead read = ReadRecordFile(file);
            ASSERT_TRUE(read) << c.Name << ": " << read.Outcome.Text;
            EXPECT_EQ(read.Values.CityName, c.Name);
            EXPECT_EQ(read.Values.Score, c.Score);
            EXPECT_EQ(read.Values.Tally, c.Tally) << c.Name;
            EXPECT_EQ(read.Values.Chronicle, c.Chronicle) << c.Name;
            EXPECT_EQ(read.Values.Stage, c.Stage) << c.Name;
            EXPECT_EQ(read.Values.Key, draw + record_file::KeyBase);
            EXPECT_EQ(read.Values.SiteAddress, RecordsSiteAddress());
        }
    }
}

TEST(StorageRecordFileRead, TheCommittedGoldenFileReads) {
    // A stored file catches what a round trip cannot: a change made to the writer and the reader
    // alike would still let them agree with each other.
    const std::string file = test::ReadAll(std::filesystem::path(TG_GOLDEN_DIR) / "record.txt");
    const RecordFileRead read = ReadRecordFile(file);
    ASSERT_TRUE(read) << read.Outcome.Text;
    EXPECT_EQ(read.Values.Score, 612);
    EXPECT_EQ(read.Values.Tally.TotalPopulation, 1234567);
}

TEST(StorageRecordFileRead, AnotherSiteAddressOnLineNineIsAFileOfTheGame) {
    FixedDraw rng(5);
    std::vector<std::string> lines =
        SplitLines(BuildRecordFile(SampleChronicle, SampleTally, "Город", 99, 1, rng));
    std::string line = "*    http://old.example/a?b=1";
    // Pads to 78 bytes so that the closing star lands in column 79. The reader checks the frame
    // around the address and hands back whatever address stands there.
    line.resize(78, ' ');
    lines[8] = line + "*";
    const RecordFileRead read = ReadRecordFile(JoinLines(lines));
    ASSERT_TRUE(read) << read.Outcome.Text;
    EXPECT_EQ(read.Values.SiteAddress, "http://old.example/a?b=1");
}

using Lines = std::vector<std::string>;

struct Edit {
    const char* What;
    std::function<std::string(std::string)> Make;  // the good file's bytes → the edited ones
    RecordFileFault Fault;
    // Where the reader must report the fault, which can differ from the edited line. It is 0 for a
    // file refused for its size, before any line is looked at.
    std::size_t Line;
};

// An edit of the file's lines, joined again with CR LF.
std::function<std::string(std::string)> OnLines(std::function<void(Lines&)> edit) {
    // The edit is captured by value, since the returned function is run long after the arguments
    // of OnLines are gone.
    return [edit](std::string bytes) {
        Lines lines = SplitLines(bytes);
        edit(lines);
        return JoinLines(lines);
    };
}

std::function<std::string(std::string)> SetLine(std::size_t n, std::string text) {
    return OnLines([n, text](Lines& l) { l.at(n - 1) = text; });
}

std::string Framed(std::string text) {
    // Pads with blanks, or cuts, to one byte short of the banner width, leaving room for the
    // closing star.
    text.resize(BannerWidth - 1, ' ');
    return text + "*";
}

TEST(StorageRecordFileRead, EveryEditIsRefusedWithItsLine) {
    constexpr std::int32_t Key = 20;
    using F = RecordFileFault;
    using B = std::string;
    const Edit edits[] = {
        {"a digit of a value", SetLine(23, "9877"), F::Check, 23},
        {"a digit of a check line", OnLines([](Lines& l) { l[40].back() = l[40].back() == '1' ? '2' : '1'; }), F::Check, 23},
        {"the key, still in range", SetLine(36, "21"), F::Check, 19},
        {"the key above its range", SetLine(36, "36"), F::Key, 36},
        {"the key below its range", SetLine(36, "10"), F::Key, 36},
        {"a stage beyond 3", SetLine(54, Check(4, Key, 17)), F::Stage, 54},
        {"the stage's check line one off", SetLine(54, Check(3, Key, 17) + "1"), F::Stage, 54},
        {"LF instead of CR LF", [](B b) { return b.erase(b.find("\r\n9876\r\n"), 1); }, F::LineEnd, 22},
        {"a lone CR", SetLine(30, "2\r"), F::LineEnd, 30},
        {"no end after the last line", [](B b) { return b.substr(0, b.size() - 2); }, F::LineEnd, 54},
        {"a line added", OnLines([](Lines& l) { l.insert(l.begin() + 17, ""); }), F::Number, 19},  // the name
        {"a line added at the end", OnLines([](Lines& l) { l.push_back("0"); }), F::ExtraLines, 55},
        {"a line removed", OnLines([](Lines& l) { l.erase(l.begin() + 39); }), F::MissingLines, 54},
        {"trailing bytes", [](B b) { return b + "x"; }, F::ExtraLines, 55},
        {"a trailing empty line", [](B b) { return b + "\r\n"; }, F::ExtraLines, 55},
        {"nothing at all", [](B) { return B(); }, F::MissingLines, 1},
        {"too large", [](B b) { return b + B(MaxRecordFileBytes, ' '); }, F::TooLarge, 0},
        {"a byte order mark", [](B b) { return "\xEF\xBB\xBF" + b; }, F::Banner, 1},
        {"a banner line changed", OnLines([](Lines& l) { l[4][10] = 'X'; }), F::Banner, 5},
        {"the empty line 17 filled", SetLine(17, " "), F::Banner, 17},
        {"a blank in the address", SetLine(9, Framed("*    http://a b/")), F::Banner, 9},
        {"no address", SetLine(9, Framed("*")), F::Banner, 9},
        {"the address not indented", SetLine(9, Framed("*http://a/")), F::Banner, 9},
        {"the frame too wide", SetLine(9, Framed("*    http://a/") + " "), F::Banner, 9},
        {"a control character in the address", SetLine(9, Framed("*    http://a/\x7F")), F::Banner, 9},
        {"an unmapped byte", OnLines([](Lines& l) { l[2][5] = '\x98'; }), F::NotCp1251, 3},
        {"a UTF-8 name with И", SetLine(18, "Иван-град"), F::NotCp1251, 18},
        {"a long UTF-8 name", SetLine(18, "Новосибирск"), F::CityName, 18},
        {"a control character in the name", SetLine(18, "Го\tрод"), F::CityName, 18},
        {"a name of 19 letters", SetLine(18, B(19, 'a')), F::CityName, 18},
        {"a plus sign", SetLine(20, "+1234567"), F::Number, 20},
        {"a leading blank", SetLine(19, " 204"), F::Number, 19},
        {"a trailing blank", SetLine(31, "611 "), F::Number, 31},
        {"a leading zero", SetLine(24, "07654"), F::Number, 24},
        {"minus zero", SetLine(29, "-0"), F::Number, 29},
        {"a lone minus", SetLine(19, "-"), F::Number, 19},
        {"an empty number", SetLine(33, ""), F::Number, 33},
        {"a leading zero in the key", SetLine(36, "020"), F::Number, 36},
        {"letters in a check line", SetLine(45, "12a"), F::Number, 45},
        {"a count above a byte", SetLine(26, "256"), F::Range, 26},
        {"a negative count", SetLine(30, "-1"), F::Range, 30},
        {"a total above 32 bits", SetLine(20, "2147483648"), F::Range, 20},
        {"a check line below 32 bits", SetLine(50, "-2147483649"), F::Range, 50},
        {"twenty digits", SetLine(19, "12345678901234567890"), F::Range, 19},
    };
    FixedDraw rng(Key - record_file::KeyBase);
    const std::string good = BuildRecordFile(SampleChronicle, SampleTally, "Город", 204, 3, rng);
    ASSERT_TRUE(ReadRecordFile(good));
    for (const Edit& edit : edits) {
        const std::string bytes = edit.Make(good);
        // An edit that left the bytes alone would prove nothing, so it stops the test here.
        ASSERT_NE(bytes, good) << edit.What;
        const RecordFileRead read = ReadRecordFile(bytes);
        EXPECT_EQ(read.Fault, edit.Fault) << edit.What << ": " << read.Outcome.Text;
        EXPECT_EQ(read.Outcome.Line, edit.Line) << edit.What;
        EXPECT_EQ(read.Outcome.Kind, edit.Fault == RecordFileFault::TooLarge ? Fault::TooLarge : Fault::Damaged)
            << edit.What;
        EXPECT_TRUE(read.Values.CityName.empty() && read.Values.Score == 0) << edit.What;
    }
}

TEST(StorageRecordFileRead, FaultTextsNameTheLine) {
    FixedDraw rng(0);
    std::vector<std::string> lines = SplitLines(BuildRecordFile(SampleChronicle, SampleTally, "Город", 204, 3, rng));
    lines[22] = "1";
    EXPECT_EQ(ReadRecordFile(JoinLines(lines)).Outcome.Text,
              "line 23: the value does not agree with its check line");
}

}  // namespace
}  // namespace tg
