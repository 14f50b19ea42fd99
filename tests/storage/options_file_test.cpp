/*
 * Checks how the text of Option.txt becomes a GameOptions and how one is written back. The reader
 * tests give ReadOptionsText a string and start from Marked, so an option that no key reached
 * still shows its own value. The file tests go through a temporary folder and a RecordingHost that
 * collects message boxes. The text is pairs of a key line and a value line in code page 1251, so
 * Russian values pass through EncodeCp1251 first.
 */
#include "storage/options_file.h"

#include <gtest/gtest.h>

#include "storage/cp1251_codec.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

// Options with a distinct value in every byte, so that any change shows.
GameOptions Marked() { return {11, 12, 13, 14, 15, 16, 17, 18}; }

// Ends the last line with CR LF too. Tests about bare or absent line ends therefore spell their
// text out by hand.
std::string Crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view l : lines) (text += l) += "\r\n";
    return text;
}

TEST(StorageOptionsReader, OnlyYesIsYes) {
    const std::pair<std::string, std::uint8_t> cases[] = {
        {"yes", 1}, {"Yes", 0}, {"YES", 0}, {"1", 0}, {"", 0}, {"yes ", 0}, {" yes", 0}, {"no", 0}, {"да", 0},
    };
    for (const auto& [value, expected] : cases) {
        GameOptions o = Marked();
        // The returned optional holds the value that failed to parse as a number, so false means
        // the whole text was read. A flag cannot fail this way: whatever is not exactly "yes"
        // stores 0.
        EXPECT_FALSE(ReadOptionsText(Crlf({"Music:", EncodeCp1251(value).Bytes}), o));
        EXPECT_EQ(o.MusicOn, expected) << '"' << value << '"';
    }
}

TEST(StorageOptionsReader, ASingleKeyChangesOnlyItsOption) {
    GameOptions o = Marked();
    ReadOptionsText(Crlf({"Music:", "yes"}), o);
    GameOptions expected = Marked();
    expected.MusicOn = 1;
    EXPECT_EQ(o, expected);
}

TEST(StorageOptionsReader, EveryKeyReachesItsOption) {
    GameOptions o = Marked();
    const std::string text = Crlf({"SpeedAutoStep:", "2", "DinamikHelp:", "yes", "KolMusic:", "9", "SoundCart:",
                                   "yes", "AutoSave:", "no", "Graphic:", "yes", "Music:", "no"});
    ASSERT_FALSE(ReadOptionsText(text, o));
    // No key sets the sixth field, AutoStepOn, so it keeps the 16 from Marked.
    EXPECT_EQ(o, (GameOptions{1, 0, 1, 0, 9, 16, 2, 1}));
}

TEST(StorageOptionsReader, CountsKeepTheirLowestEightBits) {
    // The text is parsed as a signed 32-bit number and then cut to a byte: 300 - 256 = 44, -1
    // becomes 255, and 2147483647 has its low eight bits set, which gives 255 again.
    const std::pair<std::string, std::uint8_t> cases[] = {
        {"300", 44}, {"-1", 255}, {"0", 0}, {"255", 255}, {"256", 0}, {"+7", 7}, {"-256", 0}, {"2147483647", 255},
    };
    for (const auto& [value, expected] : cases) {
        GameOptions o = Marked();
        EXPECT_FALSE(ReadOptionsText(Crlf({"KolMusic:", value, "SpeedAutoStep:", value}), o)) << value;
        EXPECT_EQ(o.MusicCount, expected) << value;
        EXPECT_EQ(o.AutoStepSpeed, expected) << value;
    }
}

TEST(StorageOptionsReader, AValueLineThatReadsLikeALaterKeyIsThatKey) {
    GameOptions o = Marked();
    // "Graphic:" serves twice here. As the value of "Music:" it is not "yes", so MusicOn becomes
    // 0; the same line is then compared with the keys after Music and starts a pair of its own.
    ReadOptionsText(Crlf({"Music:", "Graphic:", "yes"}), o);
    EXPECT_EQ(o.MusicOn, 0);
    EXPECT_EQ(o.GraphicsOn, 1);

    // An earlier key is not looked at again in the same pass.
    o = Marked();
    ReadOptionsText(Crlf({"Graphic:", "Music:", "yes"}), o);
    EXPECT_EQ(o.GraphicsOn, 0);
    EXPECT_EQ(o.MusicOn, 12);
}

TEST(StorageOptionsReader, AKeyOnTheLastLineReadsAnEmptyValue) {
    // No line end, a line end, and a line before the key: in all three the absent value counts as
    // empty text, which sets the flag to 0 instead of leaving 12.
    for (const std::string& text : {std::string("Music:"), std::string("Music:\r\n"), Crlf({"x", "Music:"})}) {
        GameOptions o = Marked();
        EXPECT_FALSE(ReadOptionsText(text, o));
        EXPECT_EQ(o.MusicOn, 0);
    }
    GameOptions o = Marked();
    // An empty count is no number, so the optional is engaged and holds "". An optional without a
    // value would mean success.
    EXPECT_EQ(ReadOptionsText("KolMusic:\r\n", o), std::optional<std::string>(""));
}

TEST(StorageOptionsReader, KeysMatchWholeLinesExactly) {
    GameOptions o = Marked();
    ReadOptionsText(Crlf({"Music: ", "yes", "music:", "yes", " Graphic:", "yes", "AutoSave:x", "yes"}), o);
    EXPECT_EQ(o, Marked());
}

TEST(StorageOptionsReader, LastOfARepeatedKeyWinsAndLineEndsMayBeBare) {
    GameOptions o = Marked();
    ReadOptionsText("Music:\nyes\nMusic:\nno\nKolMusic:\n5\n", o);
    EXPECT_EQ(o.MusicOn, 0);
    EXPECT_EQ(o.MusicCount, 5);
}

TEST(StorageOptionsReader, ANonNumberStopsTheReadingAndIsNamed) {
    GameOptions o = Marked();
    const std::string text = Crlf({"Music:", "yes", "KolMusic:", EncodeCp1251("пять").Bytes, "Graphic:", "yes"});
    EXPECT_EQ(ReadOptionsText(text, o), std::optional<std::string>("пять"));
    // Options are stored while reading, so a failure keeps what came before it: MusicOn is already
    // 1, MusicCount still has 15 and "Graphic:" is not reached.
    EXPECT_EQ(o.MusicOn, 1);
    EXPECT_EQ(o.MusicCount, 15);
    EXPECT_EQ(o.GraphicsOn, 13);

    for (const char* bad : {"", " 5", "5 ", "0x10", "1e3", "+-5", "++5", "9999999999"}) {
        GameOptions p = Marked();
        EXPECT_EQ(ReadOptionsText(Crlf({"SpeedAutoStep:", bad}), p), std::optional<std::string>(bad)) << bad;
        EXPECT_EQ(p.AutoStepSpeed, 17);
    }
}

TEST(StorageOptionsFile, MissingOrUnreadableFileChangesNothingAndSaysNothing) {
    test::TempFolder dir;
    GameOptions o = Marked();
    test::RecordingHost host;
    EXPECT_EQ(LoadOptionsFromTextFile(o, host, dir.Path()).Kind, Fault::Missing);
    // A folder with the file's name makes the path exist without being a regular file, which is a
    // fault of its own kind but just as silent.
    std::filesystem::create_directory(dir / "Option.txt");
    EXPECT_EQ(LoadOptionsFromTextFile(o, host, dir.Path()).Kind, Fault::NotRegular);
    EXPECT_EQ(o, Marked());
    EXPECT_TRUE(host.Boxes.empty());
}

TEST(StorageOptionsFile, ABadCountShowsOneErrorBoxNamingItAndKeepsWhatWasRead) {
    test::TempFolder dir;
    test::WriteAll(dir / "Option.txt", Crlf({"AutoSave:", "yes", "SpeedAutoStep:", EncodeCp1251("быстро").Bytes, "Music:", "yes"}));
    GameOptions o = Marked();
    test::RecordingHost host;
    const Outcome read = LoadOptionsFromTextFile(o, host, dir.Path());
    EXPECT_EQ(read.Kind, Fault::Damaged);
    EXPECT_EQ(read.Path, dir / "Option.txt");
    EXPECT_EQ(o.AutoSaveOn, 1);
    EXPECT_EQ(o.MusicOn, 12);
    ASSERT_EQ(host.Boxes.size(), 1u);
    EXPECT_EQ(host.Boxes[0].Kind, BoxKind::Error);
    EXPECT_NE(host.Boxes[0].Text.find("\"быстро\""), std::string::npos) << host.Boxes[0].Text;
    EXPECT_EQ(read.Text, host.Boxes[0].Text);
}

TEST(StorageOptionsFile, TheErrorMessageQuotesAtMostFortyCharacters) {
    const std::string longValue(100, 'z');
    const std::string message = OptionsNumberErrorMessage(longValue);
    EXPECT_NE(message.find("\"" + std::string(40, 'z') + "…\""), std::string::npos);
}

std::vector<std::string> CrlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            // A last piece without CR LF is marked, so that it cannot compare equal to an expected
            // line.
            lines.push_back("<no line end>" + bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(StorageOptionsFile, ApplyWritesThirtyFourLinesExactly) {
    const GameOptions o{1, 0, 1, 1, 7, 1, 2, 0};
    const std::string bytes = BuildOptionsFile(o);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 34);
    const std::vector<std::string> lines = CrlfLines(bytes);
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 34);
    EXPECT_EQ(DecodeCp1251(lines[0]), "Файл настроек для игры \"Тихоград\".");

    // Widths count bytes of the code page, where a Cyrillic letter takes one byte; in UTF-8 it
    // would take two.
    const std::string title = " " + EncodeCp1251("Тихоград").Bytes + " ";
    EXPECT_EQ(lines[1].size(), 79u);
    const std::size_t at = lines[1].find(title);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(lines[1], std::string(at, '*') + title + std::string(79 - at - title.size(), '*'));
    // The title takes 10 of 79 bytes, leaving 69 stars. The subtraction is unsigned, so 35 stars
    // on the left would wrap to a huge number; 34 left and 35 right is the one split that passes.
    EXPECT_LE(79 - at - title.size() - at, 1u) << "title in the middle";

    const std::string emptyFrame = "*" + std::string(77, ' ') + "*";
    for (const int line : {3, 6, 10, 12}) EXPECT_EQ(lines[line - 1], emptyFrame) << line;
    for (const int line : {4, 5, 7, 8, 9, 11}) {
        const std::string& l = lines[line - 1];
        EXPECT_EQ(l.size(), 79u) << line;
        EXPECT_TRUE(l.front() == '*' && l.back() == '*' && l != emptyFrame) << line;
    }
    EXPECT_EQ(lines[12], std::string(79, '*'));

    const std::vector<std::string> tail(lines.begin() + 13, lines.end());
    const std::vector<std::string> expected = {
        "", "Music:", "no", "", "Graphic:", "yes", "", "AutoSave:", "yes", "", "SoundCart:", "yes",
        "", "DinamikHelp:", "no", "", "KolMusic:", "7", "", "SpeedAutoStep:", "2"};
    EXPECT_EQ(tail, expected);
}

TEST(StorageOptionsFile, WhatApplyWritesReadsBackToTheSameOptions) {
    test::TempFolder dir;
    const GameOptions cases[] = {{}, {1, 1, 1, 1, 255, 0, 2, 1}, {0, 1, 0, 1, 3, 0, 1, 0}, {9, 0, 0, 0, 0, 0, 0, 200}};
    for (const GameOptions& written : cases) {
        ASSERT_TRUE(WriteOptionsFile(written, dir.Path()));
        GameOptions read{};
        read.AutoStepOn = written.AutoStepOn;  // lives only in memory
        test::RecordingHost host;
        ASSERT_TRUE(LoadOptionsFromTextFile(read, host, dir.Path()));
        GameOptions expected = written;
        // The file knows just "yes" and "no" for flags, so any nonzero flag comes back as 1: the
        // SoundCard of 9 and the DynamicHelpOn of 200 in the last case both do.
        for (std::uint8_t* flag : {&expected.SoundCard, &expected.MusicOn, &expected.GraphicsOn,
                                   &expected.AutoSaveOn, &expected.DynamicHelpOn}) {
            *flag = *flag != 0 ? 1 : 0;
        }
        EXPECT_EQ(read, expected);
    }
    // Four writes into one folder leave one file, so each replaces the one before and no helper
    // file stays behind.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Option.txt"});
}

}  // namespace
}  // namespace tg
