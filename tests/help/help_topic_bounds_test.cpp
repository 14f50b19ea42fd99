// Broken, binary and enormous help files: the loader stays within its bounds
// and never hangs. The shipped file passes through the same reader unharmed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <random>
#include <string>

#include "help/help_topic_file.h"
#include "tests/help/help_fixtures.h"

namespace tg {
namespace {

using test::HelpFileBytes;
using test::P;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The line is 1000 bytes over the limit. The excess must be dropped, not carried into a second
// paragraph, and the line after it must still come out as a paragraph of its own.
TEST(HelpTopicBounds, LongLinesAreCut) {
    const std::string longLine(MaxHelpLineBytes + 1000, 'x');
    const std::string bytes = "<1>\r\n" + longLine + "\r\nnext\r\n<end>\r\n";
    EXPECT_THAT(ParseHelpTopic(bytes, 1),
                ElementsAre(P(std::string(MaxHelpLineBytes, 'x')), P("next")));
}

// Guards against an off-by-one at the limit: a line of exactly MaxHelpLineBytes keeps its last
// byte, and its CR LF doesn't count towards the length.
TEST(HelpTopicBounds, CutComesAfterTheLastKeptByte) {
    const std::string fits(MaxHelpLineBytes, 'a');
    const std::string fitsLessOne(MaxHelpLineBytes - 1, 'b');
    const std::string bytes = "<1>\r\n" + fits + "\r\n" + fitsLessOne + "\r\n<end>\r\n";
    EXPECT_THAT(ParseHelpTopic(bytes, 1), ElementsAre(P(fits), P(fitsLessOne)));
}

// Even while it discards bytes, the reader has to watch for the line end; otherwise the header
// would be swallowed with the rest of the long line.
TEST(HelpTopicBounds, LongLineDoesNotHideTheHeaderAfterIt) {
    const std::string bytes = std::string(3 * MaxHelpLineBytes, '#') + "\r\n<2>\r\nfound\r\n<end>\r\n";
    EXPECT_THAT(ParseHelpTopic(bytes, 2), ElementsAre(P("found")));
}

TEST(HelpTopicBounds, NothingPastTheFileBoundIsRead) {
    std::string bytes = HelpFileBytes({"<1>", "рано", "<end>"});
    // 98 bytes plus CR LF make 100 per line. The loop stops at or just past MaxHelpFileBytes, so
    // the header of topic 2 begins beyond the bound.
    const std::string filler = std::string(98, '#') + "\r\n";
    while (bytes.size() < MaxHelpFileBytes) bytes += filler;
    bytes += HelpFileBytes({"<2>", "поздно", "<end>"});
    const test::TempFolder folder;
    test::WriteBytes(folder / "big.txt", bytes);
    // Finding topic 1 shows that the file was opened and read, so the empty topic 2 comes from the
    // bound.
    EXPECT_THAT(LoadHelpTopic(folder / "big.txt", 1), ElementsAre(P("рано")));
    EXPECT_THAT(LoadHelpTopic(folder / "big.txt", 2), IsEmpty());
}

// This device never reports an end of file, so a loader that read until the end would hang here.
TEST(HelpTopicBounds, EndlessDeviceEnds) {
    EXPECT_THAT(LoadHelpTopic("/dev/zero", 1), IsEmpty());
}

TEST(HelpTopicBounds, ParagraphsAreCounted) {
    std::string bytes = "<1>\r\n";
    // Blank lines inside a topic are paragraphs with no text, so the paragraph limit is what has
    // to stop them.
    for (std::size_t i = 0; i < MaxHelpTopicParagraphs + 500; ++i) bytes += "\r\n";
    EXPECT_THAT(ParseHelpTopic(bytes, 1), SizeIs(MaxHelpTopicParagraphs));
}

TEST(HelpTopicBounds, TextIsCounted) {
    const std::size_t lineBytes = 60 * 1024;
    std::string bytes = "<1>\r\n";
    for (int i = 0; i < 10; ++i) bytes += std::string(lineBytes, 'y') + "\r\n";
    // The division rounds down: a line that would cross the text limit is left out whole, not cut
    // to fit.
    EXPECT_THAT(ParseHelpTopic(bytes, 1), SizeIs(MaxHelpTopicBytes / lineBytes));
}

TEST(HelpTopicBounds, RandomBytesStayWithinBounds) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::string bytes = "<1>\r\n";
    for (int i = 0; i < (4 << 20); ++i) bytes.push_back(static_cast<char>(rng()));
    const HelpTopic topic = ParseHelpTopic(bytes, 1);
    EXPECT_LE(topic.size(), MaxHelpTopicParagraphs);
    std::size_t utf8 = 0;
    for (const HelpParagraph& p : topic) utf8 += p.Text.size();
    EXPECT_LE(utf8, 3 * MaxHelpTopicBytes);  // a byte decodes to at most three
}

// Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
TEST(HelpTopicBounds, NamedPipeIsNotWaitedFor) {
    const test::TempFolder folder;
    const auto pipe = folder / "DinamikHelp.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THAT(LoadHelpTopic(pipe, 1), IsEmpty());
}

// Only a regular file is read, also through a link; anything else shows an
// empty topic at once.
TEST(HelpTopicBounds, OnlyARegularFileIsRead) {
    const test::TempFolder folder;
    test::WriteBytes(folder / "plain.txt", HelpFileBytes({"<1>", "текст", "<end>"}));
    ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.txt");
    // Links are judged by their target: this one is read, while the one to the pipe is refused.
    std::filesystem::create_symlink(folder / "plain.txt", folder / "to-plain.txt");
    std::filesystem::create_symlink(folder / "pipe.txt", folder / "to-pipe.txt");
    struct Case {
        std::filesystem::path File;
        bool Read;
    };
    const Case cases[] = {
        {folder / "plain.txt", true},   {folder / "to-plain.txt", true}, {folder / "pipe.txt", false},
        {folder / "to-pipe.txt", false}, {folder / "folder.txt", false}, {folder / "missing.txt", false},
        {"/dev/null", false},
    };
    for (const Case& c : cases) {
        // The plain file holds a single paragraph, so a size of 1 means it was read.
        EXPECT_EQ(LoadHelpTopic(c.File, 1).size(), c.Read ? 1u : 0u) << c.File;
    }
}

// The reader gets the file in pieces of any size; where they break must not
// matter, not even inside a CR LF.
TEST(HelpTopicBounds, PiecesDoNotMatter) {
    // Includes a lone CR inside a line, and a last topic that stops after a CR with neither LF nor
    // end marker, so Finish has to deliver what is still pending.
    const std::string bytes = HelpFileBytes({"# заметка", "<1>", "[bold]", "Заголовок", "", "[bullet]", "пункт",
                                             "[none]", "a\rb", "<end>"}) + "<2>\r\nlast\r";
    for (const std::uint8_t topic : {1, 2}) {
        const HelpTopic whole = ParseHelpTopic(bytes, topic);
        // Pieces of one byte split every CR LF; the other sizes move the breaks through headers,
        // format marks and two-byte line ends.
        for (std::size_t piece = 1; piece <= 7; ++piece) {
            // A reader gathers state as it is fed, so each piece size needs a new one.
            HelpTopicReader reader(topic);
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                reader.Feed(std::string_view(bytes).substr(at, piece));
            }
            EXPECT_EQ(reader.Finish(), whole) << "topic " << int(topic) << ", pieces of " << piece;
        }
    }
}

TEST(HelpTopicFile, ShippedFileHasEveryTopic) {
    for (int topic = 1; topic <= 18; ++topic) {
        SCOPED_TRACE(topic);
        const HelpTopic loaded = LoadHelpTopic(TG_HELP_FILE, static_cast<std::uint8_t>(topic));
        // Must be an ASSERT: it leaves the test before front() is called on an empty topic.
        ASSERT_FALSE(loaded.empty());
        // Each opens with its title: bold and centred.
        EXPECT_TRUE(loaded.front().Bold);
        EXPECT_EQ(loaded.front().Alignment, HelpAlignment::Centre);
        EXPECT_FALSE(loaded.front().Text.empty());
    }
    // The numbers on either side of 1 to 18 give nothing, so the loop covers the whole range.
    EXPECT_THAT(LoadHelpTopic(TG_HELP_FILE, 0), IsEmpty());
    EXPECT_THAT(LoadHelpTopic(TG_HELP_FILE, 19), IsEmpty());
}

}  // namespace
}  // namespace tg
