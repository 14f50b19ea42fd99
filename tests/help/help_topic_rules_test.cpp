// The rules of the help file, one small file per rule: which block a number
// opens, what the markup lines do and how long their effect lasts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_topic_file.h"
#include "tests/help/help_fixtures.h"

namespace tg {
namespace {

using test::HelpFileBytes;
using test::P;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Name becomes the last part of the gtest name, so it must be unique in the table and hold only
// letters, digits and underscores. The other fields are the input and the full result of one
// LoadHelpTopic call.
struct RuleCase {
    const char* Name;
    // Most cases join lines with HelpFileBytes. Those about line ends, and the one about a byte
    // with no character, spell the bytes out, because there the exact bytes are the rule.
    std::string File;  // bytes as the game reads them
    // Eight bits, so 0 and 255 are the ends of the range, and each has a case.
    std::uint8_t Topic;
    // In file order. An empty list stands for an absent topic as well as for a block with no
    // lines: the result does not tell them apart.
    HelpTopic Expected;
};

// Two kinds of effect run through the markup cases. Styles last: red stays on, bullets stay until
// [none], bold and underline each switch the other off. Centring comes from [bold] and is used up
// by the next paragraph, even an empty one, but not by another markup line. So "[bold]",
// "[Underline]", "строка" gives "uc": the bold is gone, the centring was still waiting.
std::vector<RuleCase> RuleCases() {
    // Headers, markup and <end> count only when the whole line matches, case and spaces included.
    // A line ends at LF and loses one CR before it: "a\r\r\n" leaves "a\r", and "<1>\rx" is a
    // single line, so it opens no topic.
    return {
        {"BoldCentresOnlyTheNextLine",
         HelpFileBytes({"<7>", "[bold]", "Первая строка", "Вторая строка", "<end>"}), 7,
         {P("Первая строка", "bc"), P("Вторая строка", "b")}},
        {"RedBeforeTheFirstLineColoursTheWholeTopic",
         HelpFileBytes({"<3>", "[red]", "раз", "[bold]", "два", "три", "<end>"}), 3,
         {P("раз", "r"), P("два", "rbc"), P("три", "rb")}},
        {"LeadingSpaceOpensNothing", HelpFileBytes({" <7>", "чужое", "<end>"}), 7, {}},
        {"TrailingSpaceOpensNothing", HelpFileBytes({"<7> ", "чужое", "<end>"}), 7, {}},
        {"LeadingZeroOpensNothing", HelpFileBytes({"<07>", "чужое", "<end>"}), 7, {}},
        {"SeventeenIsNotOne", HelpFileBytes({"<17>", "семнадцать", "<end>", "<1>", "один", "<end>"}), 1,
         {P("один")}},
        {"SeventeenIsNotSeven", HelpFileBytes({"<17>", "семнадцать", "<end>"}), 7, {}},
        {"SeventeenOpensSeventeen", HelpFileBytes({"<1>", "один", "<end>", "<17>", "семнадцать", "<end>"}), 17,
         {P("семнадцать")}},
        {"TopicZero", HelpFileBytes({"<0>", "ноль", "<end>"}), 0, {P("ноль")}},
        {"Topic255", HelpFileBytes({"<255>", "последняя", "<end>"}), 255, {P("последняя")}},
        {"FirstBlockWins", HelpFileBytes({"<5>", "первый", "<end>", "<5>", "второй", "<end>"}), 5, {P("первый")}},
        {"EmptyLineIsAnEmptyParagraph", HelpFileBytes({"<2>", "а", "", "б", "<end>"}), 2, {P("а"), P(""), P("б")}},
        {"EmptyTopicBlock", HelpFileBytes({"<2>", "<end>", "<2>", "позже", "<end>"}), 2, {}},
        {"MissingTopic", HelpFileBytes({"<1>", "один", "<end>"}), 9, {}},
        {"EmptyFile", "", 1, {}},
        {"WithoutEndRunsToTheEndOfTheFile", HelpFileBytes({"<2>", "а", "<3>", "б", "# заметка"}), 2,
         {P("а"), P("<3>"), P("б"), P("# заметка")}},
        {"HeaderInsideABodyIsText", HelpFileBytes({"<11>", "<12>", "текст", "<end>", "<12>", "своё", "<end>"}), 11,
         {P("<12>"), P("текст")}},
        // Looking for 12, the reader knows nothing of block 11: its "<12>" line is the first one.
        {"SearchSeesHeadersInOtherBodies",
         HelpFileBytes({"<11>", "<12>", "текст", "<end>", "<12>", "своё", "<end>"}), 12, {P("текст")}},
        {"LinesOutsideBlocksAreIgnored",
         HelpFileBytes({"# заметка", "[bold]", "[red]", "<4>", "текст", "<end>", "хвост"}), 4, {P("текст")}},
        {"UnderlineDropsBold", HelpFileBytes({"<1>", "[bold]", "заголовок", "[Underline]", "подчёркнуто", "<end>"}), 1,
         {P("заголовок", "bc"), P("подчёркнуто", "u")}},
        {"BoldDropsUnderline", HelpFileBytes({"<1>", "[Underline]", "а", "[bold]", "б", "в", "<end>"}), 1,
         {P("а", "u"), P("б", "bc"), P("в", "b")}},
        {"UnderlineAfterBoldKeepsTheCentring",
         HelpFileBytes({"<1>", "[bold]", "[Underline]", "строка", "<end>"}), 1, {P("строка", "uc")}},
        {"CentringWaitsForATextLine", HelpFileBytes({"<1>", "[bold]", "[red]", "[bullet]", "а", "б", "<end>"}), 1,
         {P("а", "brc*"), P("б", "br*")}},
        {"AnEmptyLineTakesTheCentring", HelpFileBytes({"<1>", "[bold]", "", "а", "<end>"}), 1,
         {P("", "bc"), P("а", "b")}},
        {"BoldTwiceCentresTwice", HelpFileBytes({"<1>", "[bold]", "а", "б", "[bold]", "в", "<end>"}), 1,
         {P("а", "bc"), P("б", "b"), P("в", "bc")}},
        {"BulletsOnAndOff",
         HelpFileBytes({"<1>", "а", "[bullet]", "б", "в", "[none]", "г", "[bullet]", "д", "<end>"}), 1,
         {P("а"), P("б", "*"), P("в", "*"), P("г"), P("д", "*")}},
        {"NoneWithoutBulletChangesNothing", HelpFileBytes({"<1>", "[none]", "а", "<end>"}), 1, {P("а")}},
        {"OtherBracketsAreText",
         HelpFileBytes({"<1>", "[green]", "[Bold]", "[underline]", "[bold] ", " [red]", "[end]", "<END>", "<end> ",
                        "<end>"}),
         1,
         {P("[green]"), P("[Bold]"), P("[underline]"), P("[bold] "), P(" [red]"), P("[end]"), P("<END>"),
          P("<end> ")}},
        {"SpacesAreKept", HelpFileBytes({"<1>", "  отступ", "хвост  ", "<end>"}), 1, {P("  отступ"), P("хвост  ")}},
        {"Windows1251IsDecoded", HelpFileBytes({"<1>", "Ёлка «ёж» — №5…", "<end>"}), 1, {P("Ёлка «ёж» — №5…")}},
        {"TheByteWithoutACharacter", "<1>\r\na\x98z\r\n<end>\r\n", 1, {P("a\xEF\xBF\xBDz")}},
        {"LfAloneEndsALine", "<1>\nlf\n<end>\nnote\n", 1, {P("lf")}},
        {"LastLineWithoutLineEnd", "<1>\r\nlast", 1, {P("last")}},
        {"LastLineWithoutLf", "<1>\r\nlast\r", 1, {P("last")}},
        {"LoneCrStaysInTheLine", "<1>\r\na\rb\r\n<end>\r\n", 1, {P("a\rb")}},
        {"CrCrLfKeepsOneCr", "<1>\r\na\r\r\n<end>\r\n", 1, {P("a\r")}},
        {"LoneCrDoesNotEndAHeader", "<1>\rx\r\n<end>\r\n", 1, {}},
        {"EndWithoutLineEnd", "<1>\r\na\r\n<end>", 1, {P("a")}},
    };
}

class HelpTopicRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(HelpTopicRules, LoadsTheTopicAsWritten) {
    const RuleCase& c = GetParam();
    const test::TempFolder folder;
    const auto file = folder / "DinamikHelp.txt";
    test::WriteBytes(file, c.File);
    // The matcher checks number, order and content of the paragraphs together, so an empty
    // Expected passes only when nothing at all is returned.
    EXPECT_THAT(LoadHelpTopic(file, c.Topic), ElementsAreArray(c.Expected));
}

// ValuesIn copies the table, so the vector may be a temporary. Without the name function the cases
// would be listed by index.
INSTANTIATE_TEST_SUITE_P(Cases, HelpTopicRules, ::testing::ValuesIn(RuleCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against styles carried from one call to the next. The order of the loads matters: topic 3
// ends with red, bold and bullets still on, and topic 4 would show them if they outlived the call.
TEST(HelpTopicFile, EachCallStartsInPlainNavy) {
    const test::TempFolder folder;
    const auto file = folder / "DinamikHelp.txt";
    test::WriteBytes(file, HelpFileBytes({"<3>", "[red]", "[bold]", "[bullet]", "тревога", "<end>",
                                          "<4>", "спокойно", "<end>"}));
    EXPECT_THAT(LoadHelpTopic(file, 3), ElementsAreArray({P("тревога", "rbc*")}));
    EXPECT_THAT(LoadHelpTopic(file, 4), ElementsAreArray({P("спокойно")}));
}

// Same path, new contents: a result remembered by file name would give the old word again.
TEST(HelpTopicFile, IsReadAfreshAtEveryCall) {
    const test::TempFolder folder;
    const auto file = folder / "DinamikHelp.txt";
    test::WriteBytes(file, HelpFileBytes({"<1>", "старое", "<end>"}));
    EXPECT_THAT(LoadHelpTopic(file, 1), ElementsAreArray({P("старое")}));
    test::WriteBytes(file, HelpFileBytes({"<1>", "новое", "<end>"}));
    EXPECT_THAT(LoadHelpTopic(file, 1), ElementsAreArray({P("новое")}));
}

TEST(HelpTopicFile, MissingFileGivesNothing) {
    const test::TempFolder folder;
    EXPECT_THAT(LoadHelpTopic(folder / "DinamikHelp.txt", 1), IsEmpty());
}

// Unlike the missing file, this path exists. On Linux a folder can be opened for reading and fails
// only at the read itself.
TEST(HelpTopicFile, FolderGivesNothing) {
    const test::TempFolder folder;
    const auto sub = folder / "DinamikHelp.txt";
    std::filesystem::create_directory(sub);
    EXPECT_THAT(LoadHelpTopic(sub, 1), IsEmpty());
}

TEST(HelpTopicFile, ParsingBytesMatchesLoadingTheFile) {
    const std::string bytes = HelpFileBytes({"<1>", "[bold]", "Заголовок", "[bullet]", "пункт", "<end>"});
    const test::TempFolder folder;
    test::WriteBytes(folder / "h.txt", bytes);
    // Compares the two routes with each other only; what the paragraphs should be is settled by
    // the rule table, which goes through LoadHelpTopic.
    EXPECT_EQ(ParseHelpTopic(bytes, 1), LoadHelpTopic(folder / "h.txt", 1));
}

}  // namespace
}  // namespace tg
