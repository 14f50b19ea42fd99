// Journal lines to text and back: every kind comes back as it was written,
// and a line that is not what a journal holds is refused with a reason that
// names what is wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "sim/new_game.h"
#include "storage/journal_file.h"
#include "storage/journal_lines.h"
#include "storage/journal_month_scan.h"
#include "storage/state_digest.h"

namespace tg::journal {
namespace {

using Json = nlohmann::json;

// A freshly set up city whose name holds Cyrillic letters, a quote and a backslash, so every start
// line built from it also tests the escaping of strings.
TSity NewCity() {
    TSity city;
    city.CityName = "Тест \"\\x";
    EnterpriseNameList names;
    PolicyFields fields(city);
    InitNewGame(city, names, fields);
    return city;
}

// Both have the form a digest must have, 32 lower-case hex digits. DigestB is DigestA backwards,
// so a mix-up of the month's digest and the autosave's would show.
const std::string DigestA = "0123456789abcdef0123456789abcdef";
const std::string DigestB = "fedcba9876543210fedcba9876543210";

// Builds a start line that is consistent in itself: the file name is set only for a loaded game,
// and the digest belongs to the very state in the line.
StartLine Start(StartLine::Kind from) {
    StartLine start;
    start.Program = "tikhograd-sim 1.0";
    start.From = from;
    if (from == StartLine::Kind::LoadedGame) start.File = "Игра.tgr";
    start.State = NewCity();
    start.State.Finance = -1234;
    // The digest must be taken last. Computed before Finance is changed, it would describe a
    // different state.
    start.Digest = StateDigest(start.State);
    return start;
}

// With full set, the month carries reseeds, an autosave and a finish; without it, only what each
// month has. A partial month stops at its autosave, so partial makes sense only together with
// full.
MonthLine Month(bool full, bool partial = false) {
    MonthLine month;
    month.Step = full ? 1501 : 1;
    // The values start at -3 and rise by 7 (-3, 4, 11 and so on), so each input differs and a
    // shifted or swapped one is noticed.
    for (std::size_t i = 0; i < month.Values.size(); ++i) month.Values[i] = static_cast<std::int32_t>(i * 7) - 3;
    month.AutoSaveOn = full ? 1 : 0;
    month.Minutes = 321;
    month.Saves = 4;
    // The largest 64-bit value would not survive a detour through a signed integer or a double.
    month.Rng = std::numeric_limits<std::uint64_t>::max();
    // A draw is a range and its result. Range 6 gives 0 to 5, so 5 is the highest it allows; the
    // ranges 1, 0 and -3 can give nothing but 0.
    month.Draws = {Draw{6, 5}, Draw{1, 0}, Draw{0, 0}, Draw{-3, 0}};
    if (full) {
        // The reseed goes in at index 2, between {1,0} and {0,0}. With the one added at the end
        // the list has six entries, and the rows of malformed lines count on these positions.
        month.Draws.insert(month.Draws.begin() + 2, Reseed{86399999});
        month.Draws.push_back(Reseed{0});
        month.AutoSave = AutoSaveMark{3, DigestB};
        // The pair marks a stretch of the draws. Its end, 6, equals the number of entries and is
        // the highest still allowed.
        if (!partial) month.Finish = std::pair<std::size_t, std::size_t>{4, 6};
    }
    month.Partial = partial;
    // A partial month has no digest of its own; only its autosave mark carries one.
    if (!partial) month.Digest = DigestA;
    return month;
}

template <typename T>
std::string Text(const T& line) {
    std::string text;
    AppendLine(text, line);
    return text;
}

// The visit hands the held kind to Text, so each kind of line goes to its own AppendLine.
std::string TextOf(const Line& line) {
    return std::visit([](const auto& l) { return Text(l); }, line);
}

struct Kind {
    const char* What;
    Line Written;
};

// Writes each kind, reads it and writes it again. Equal texts mean that nothing in the written
// form was lost or changed on the way.
TEST(JournalLines, EveryKindReadsBackAsItWasWritten) {
    const std::vector<Kind> kinds = {
        {"a new game", Start(StartLine::Kind::NewGame)},
        {"a loaded game", Start(StartLine::Kind::LoadedGame)},
        {"a plain month", Month(false)},
        {"a month with reseeds, an autosave and the end", Month(true)},
        {"a month cut at its autosave", Month(true, true)},
        {"a save", SaveLine{"Мой город.tgr", 17, 3, DigestA}},
        {"a load", LoadLine{"X.tgr", DigestB}},
        {"a finished game", EndLine{GameEnd::Finished, -117}},
        {"a city that died out", EndLine{GameEnd::DiedOut, std::nullopt}},
        {"a dismissal", EndLine{GameEnd::Dismissed, std::nullopt}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.What);
        const std::string text = TextOf(kind.Written);
        // Lines in a journal are separated by line ends, so one inside a line would split it in
        // two when read.
        EXPECT_EQ(text.find('\n'), std::string::npos);
        Line read;
        const Outcome parsed = ParseLine(text, read);
        ASSERT_TRUE(parsed) << parsed.Text << "\n" << text;
        EXPECT_EQ(read.index(), kind.Written.index());
        EXPECT_EQ(TextOf(read), text);
    }
}

// A field that AppendLine left out would go unnoticed when only texts are compared, so here the
// values read are held against those put in.
TEST(JournalLines, TheFieldsThemselvesComeBack) {
    Line read;
    ASSERT_TRUE(ParseLine(Text(Month(true)), read)) << ParseLine(Text(Month(true)), read).Text;
    // This refers into read, and the ParseLine further down puts a start line there. Checks on
    // month have to stay above that call.
    const MonthLine& month = std::get<MonthLine>(read);
    const MonthLine written = Month(true);
    EXPECT_EQ(month.Step, 1501);
    EXPECT_EQ(month.Values, written.Values);
    EXPECT_EQ(month.Rng, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(month.Draws, written.Draws);
    ASSERT_TRUE(month.AutoSave.has_value());
    EXPECT_EQ(month.AutoSave->At, 3u);
    EXPECT_EQ(month.AutoSave->Digest, DigestB);
    EXPECT_EQ(month.Finish, written.Finish);
    EXPECT_FALSE(month.Partial);
    EXPECT_EQ(month.Digest, DigestA);

    ASSERT_TRUE(ParseLine(Text(Start(StartLine::Kind::LoadedGame)), read));
    const StartLine& start = std::get<StartLine>(read);
    EXPECT_EQ(start.State, Start(StartLine::Kind::LoadedGame).State);
    EXPECT_EQ(start.File, "Игра.tgr");
    EXPECT_EQ(start.From, StartLine::Kind::LoadedGame);
}

// The month lines as the writer writes them are read without a JSON tree,
// into the very line the JSON reader reads; a line in any other form is left
// to the JSON reader, which takes it or names its fault as before.
TEST(JournalLines, TheWritersMonthFormIsScannedAsTheJsonReaderReadsIt) {
    // An autosave that was not written has no digest. Both fields are changed together, because
    // the line read back must equal this one.
    MonthLine unwritten = Month(true);
    unwritten.AutoSave->Written = false;
    unwritten.AutoSave->Digest.clear();
    for (const MonthLine& written : {Month(true), Month(false), Month(true, true), unwritten}) {
        const std::string text = Text(written);
        SCOPED_TRACE(text);
        MonthLine scanned;
        ASSERT_TRUE(ScanMonthLine(text, scanned));
        // Whole lines are compared here, so a field the scanner forgot to fill would show.
        EXPECT_EQ(scanned, written);
        Line json;
        // ParseLineAsJson is called directly to get the JSON reader's own answer, with no scan
        // before it.
        ASSERT_TRUE(ParseLineAsJson(text, json)) << ParseLineAsJson(text, json).Text;
        EXPECT_EQ(std::get<MonthLine>(json), scanned);
    }
    const std::string base = Text(Month(true));
    // Replaces only the first match. A pattern that is not found fails the test and leaves the
    // text as it was. The start 0123 picks the month's digest, since the autosave's starts with
    // fedc.
    const auto edited = [&base](std::string_view from, std::string_view to) {
        std::string text = base;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // One changed month line and whether it is still valid as JSON input; the scanner is expected
    // to refuse it in either case.
    struct Form {
        const char* What;
        std::string Text;
        bool Json;  // whether the JSON reader takes it
    };
    const std::vector<Form> forms = {
        {"a space after a colon", edited("\"minutes\":", "\"minutes\": "), true},
        {"the keys in another order", edited("\"minutes\":321,\"saves\":4", "\"saves\":4,\"minutes\":321"), true},
        {"a key more", edited("{\"month\":1501,", "{\"month\":1501,\"note\":1,"), true},
        {"an escaped digest", edited("\"digest\":\"0123", "\"digest\":\"\\u0030123"), true},
        {"a leading zero", edited("\"minutes\":321", "\"minutes\":0321"), false},
        {"minus zero", edited("\"saves\":4", "\"saves\":-0"), true},
        {"a fraction", edited("\"saves\":4", "\"saves\":4.0"), false},
        {"a seed past 32 bits", edited("[86399999]", "[4294967296]"), false},
        {"a step past 64 bits", edited("{\"month\":1501", "{\"month\":18446744073709551616"), false},
        {"a result its range cannot give", edited("[6,5]", "[6,6]"), false},
        {"an upper-case digest", edited("abcdef\"}", "ABCDEF\"}"), false},
        {"a space at the end", base + " ", true},
        {"cut", base.substr(0, base.size() - 1), false},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.What);
        MonthLine scanned;
        // A refusal by the scanner says only that the form is not the writer's own, not that the
        // line is wrong.
        EXPECT_FALSE(ScanMonthLine(form.Text, scanned)) << form.Text;
        Line json, parsed;
        const Outcome byJson = ParseLineAsJson(form.Text, json);
        const Outcome read = ParseLine(form.Text, parsed);
        EXPECT_EQ(bool(byJson), form.Json) << byJson.Text;
        EXPECT_EQ(bool(read), form.Json);
        // When the scan gives up, ParseLine must report the JSON reader's fault unchanged, so a
        // refused line gets the same reason by both ways.
        EXPECT_EQ(read.Kind, byJson.Kind);
        EXPECT_EQ(read.Text, byJson.Text);
    }
}

// An end line says how the game ended in its own words, and those words
// alone read back as an end.
TEST(JournalLines, TheEndsOfAGameAreWrittenAndReadInTheirOwnWords) {
    const std::vector<std::tuple<GameEnd, std::string_view, std::string>> ends = {
        {GameEnd::Finished, "finished", R"({"end":"finished","score":-117})"},
        {GameEnd::DiedOut, "died out", R"({"end":"died out"})"},
        {GameEnd::Dismissed, "dismissed", R"({"end":"dismissed"})"},
    };
    for (const auto& [end, words, line] : ends) {
        SCOPED_TRACE(words);
        EXPECT_EQ(EndText(end), words);
        EXPECT_EQ(EndFromText(words), end);
        // Only a finished game has a score. For the other two ends the score is absent, and the
        // line then has no "score" key at all.
        const std::optional<std::int32_t> score =
            end == GameEnd::Finished ? std::optional<std::int32_t>(-117) : std::nullopt;
        EXPECT_EQ(Text(EndLine{end, score}), line);
        Line read;
        ASSERT_TRUE(ParseLine(line, read));
        EXPECT_EQ(std::get<EndLine>(read).How, end);
    }
    // Near misses on purpose: another capital, an underscore and a trailing space show that the
    // words must match exactly.
    for (const std::string_view other : {"", "won", "Finished", "died_out", "finished "})
        EXPECT_FALSE(EndFromText(other).has_value()) << other;
}

// One row: a valid line, a single edit to its JSON tree, and words the refusal must contain.
// Starting from a valid line keeps other faults from hiding the one meant.
struct Malformed {
    const char* What;
    std::string Base;                     // a valid line's text
    std::function<void(Json&)> Edit;
    std::string Reason;                   // part of the reason given
};

// These are built while the program starts, in the order they stand in this file, so they must
// stay below DigestA and DigestB, which they use.
const std::string MonthText = Text(Month(true));
const std::string StartText = Text(Start(StartLine::Kind::LoadedGame));

std::vector<Malformed> MalformedLines() {
    // The edits sit close to the limits. 1ll << 31 is 2147483648, one more than 32 signed bits
    // hold. The full month has six entries in its draws, so an autosave at 7 and a finish of {4,
    // 7} both lie one too far. An entry of one number is a reseed and one of two is a draw, so
    // three is neither.
    return {
        {"month without inputs", MonthText, [](Json& j) { j.erase("inputs"); }, "\"inputs\" is missing"},
        {"month without its digest", MonthText, [](Json& j) { j.erase("digest"); }, "\"digest\" is missing"},
        {"inputs as text", MonthText, [](Json& j) { j["inputs"] = "4 6 5"; }, "\"inputs\" is not a list of 17"},
        {"sixteen inputs", MonthText, [](Json& j) { j["inputs"].erase(0); }, "\"inputs\" is not a list of 17"},
        {"an input as text", MonthText, [](Json& j) { j["inputs"][3] = "4"; }, "\"inputs\" is not a whole number"},
        {"an input as a fraction", MonthText, [](Json& j) { j["inputs"][3] = 4.5; }, "\"inputs\" is not a whole"},
        {"an input beyond 32 bits", MonthText, [](Json& j) { j["inputs"][0] = 1ll << 31; }, "\"inputs\" is out of range"},
        {"month number as text", MonthText, [](Json& j) { j["month"] = "1"; }, "\"month\" is not a whole number"},
        {"month number 0", MonthText, [](Json& j) { j["month"] = 0; }, "\"month\" is not a month step"},
        {"autosave option 2", MonthText, [](Json& j) { j["autosave_on"] = 2; }, "\"autosave_on\" is neither 0 nor 1"},
        {"negative generator state", MonthText, [](Json& j) { j["rng"] = -1; }, "\"rng\" is out of range"},
        {"minutes beyond 32 bits", MonthText, [](Json& j) { j["minutes"] = 1ll << 31; }, "\"minutes\" is out of range"},
        {"a draw at its range", MonthText, [](Json& j) { j["draws"][0] = {6, 6}; }, "a result its range cannot give"},
        {"a negative draw", MonthText, [](Json& j) { j["draws"][0] = {6, -1}; }, "a result its range cannot give"},
        {"a draw from nothing", MonthText, [](Json& j) { j["draws"][0] = {0, 1}; }, "a result its range cannot give"},
        {"a negative reseed", MonthText, [](Json& j) { j["draws"][2] = {-5}; }, "\"draws\" is out of range"},
        {"a draw of three", MonthText, [](Json& j) { j["draws"][0] = {6, 1, 1}; }, "neither a draw nor a reseed"},
        {"draws as an object", MonthText, [](Json& j) { j["draws"] = Json::object(); }, "not a list of draws"},
        {"autosave after the draws", MonthText, [](Json& j) { j["autosave"]["at"] = 7; }, "\"autosave\" lies after"},
        {"autosave as a number", MonthText, [](Json& j) { j["autosave"] = 3; }, "\"autosave\" is not an object"},
        {"autosave without a digest", MonthText, [](Json& j) { j["autosave"].erase("digest"); }, "\"digest\" is missing"},
        {"finish after the draws", MonthText, [](Json& j) { j["finish"] = {4, 7}; }, "\"finish\" lies outside"},
        {"finish backwards", MonthText, [](Json& j) { j["finish"] = {5, 4}; }, "\"finish\" lies outside"},
        {"finish of one", MonthText, [](Json& j) { j["finish"] = {4}; }, "\"finish\" is not a pair"},
        {"partial without autosave",
         MonthText, [](Json& j) { j.erase("autosave"); j["partial"] = true; }, "\"partial\" is set on a month without"},
        {"partial false", MonthText, [](Json& j) { j["partial"] = false; }, "\"partial\" is not true"},
        {"digest too short", MonthText, [](Json& j) { j["digest"] = "0123abc"; }, "\"digest\" is not a digest"},
        {"digest in capitals",
         MonthText, [](Json& j) { j["digest"] = "0123456789ABCDEF0123456789ABCDEF"; }, "\"digest\" is not a digest"},
        {"digest as a number", MonthText, [](Json& j) { j["digest"] = 12; }, "\"digest\" is not a short string"},
        {"start of a later format", StartText, [](Json& j) { j["journal"] = FormatVersion + 1; }, "\"journal\" is a format"},
        {"start of no format yet", StartText, [](Json& j) { j["journal"] = 0; }, "\"journal\" is a format"},
        {"start of no kind", StartText, [](Json& j) { j["start"] = "old"; }, "\"start\" is neither"},
        {"loaded without its file", StartText, [](Json& j) { j.erase("file"); }, "\"file\" is missing"},
        {"start without a state", StartText, [](Json& j) { j.erase("state"); }, "\"state\" is missing"},
        {"start with a broken state", StartText, [](Json& j) { j["state"].erase("Finance"); }, "\"state\": "},
        {"start with a bad digest", StartText, [](Json& j) { j["digest"] = "xyz"; }, "\"digest\" is not a digest"},
        {"save without minutes", Text(SaveLine{"X.tgr", 1, 1, DigestA}), [](Json& j) { j.erase("minutes"); },
         "\"minutes\" is missing"},
        {"load of a number", Text(LoadLine{"X.tgr", DigestA}), [](Json& j) { j["load"] = 5; },
         "\"load\" is not a short string"},
        {"an end of no kind", Text(EndLine{GameEnd::Dismissed, {}}), [](Json& j) { j["end"] = "won"; },
         "\"end\" is not a way a game ends"},
        {"an end in other letters", Text(EndLine{GameEnd::Dismissed, {}}), [](Json& j) { j["end"] = "Dismissed"; },
         "\"end\" is not a way a game ends"},
        {"finished without a score", Text(EndLine{GameEnd::Finished, 5}), [](Json& j) { j.erase("score"); },
         "\"score\" is missing"},
        {"died out with a score", Text(EndLine{GameEnd::DiedOut, {}}), [](Json& j) { j["score"] = 5; },
         "\"score\" is given for a game that did not finish"},
        {"a line of no kind", "{\"month_\":1}", [](Json&) {}, "of no kind a journal has"},
        {"an array", "[1,2]", [](Json&) {}, "not a JSON object"},
    };
}

TEST(JournalLines, MalformedLinesAreRefusedWithAReason) {
    for (const Malformed& c : MalformedLines()) {
        SCOPED_TRACE(c.What);
        Json json = Json::parse(c.Base);
        c.Edit(json);
        Line line;
        // dump() puts the keys in alphabetical order, which is not the writer's, so an edited
        // month is left to the JSON reader and it is that reader's reasons that are tested.
        const Outcome read = ParseLine(json.dump(), line);
        EXPECT_EQ(read.Kind, Fault::BadLine);
        EXPECT_NE(read.Text.find(c.Reason), std::string::npos) << read.Text;
    }
}

TEST(JournalLines, TextThatIsNoLineIsRefused) {
    // The last row is one byte over the limit and only spaces. It would be no JSON object either,
    // so the answer "too long" shows that the length is checked first.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a JSON object"},
        {"{\"month\":1", "not a JSON object"},
        {MonthText + "x", "not a JSON object"},
        {std::string(MaxLineBytes + 1, ' '), "too long"},
    };
    for (const auto& [text, reason] : cases) {
        Line line;
        const Outcome read = ParseLine(text, line);
        // Only the first 40 characters go into the message, or the oversized row would flood the
        // output.
        EXPECT_EQ(read.Kind, Fault::BadLine) << text.substr(0, 40);
        EXPECT_NE(read.Text.find(reason), std::string::npos) << read.Text;
    }
}

// The lines of one journal, the line at which reading must stop, counted from 1, and the full
// fault text.
struct JournalCase {
    const char* What;
    std::vector<std::string> Lines;
    std::size_t FaultLine;
    std::string Fault;
};

TEST(JournalLines, AJournalStopsAtItsFirstWrongLine) {
    const std::string month = Text(Month(false));
    const std::vector<JournalCase> cases = {
        {"a second start line", {StartText, month, StartText}, 3, "line 3: a second start line"},
        {"a month first", {month, StartText}, 1, "line 1: the first line is not a start line"},
        {"a bad line", {StartText, month, "{}", month}, 3, "line 3: the line is of no kind a journal has"},
        {"a bad field", {StartText, "{\"load\":\"X\",\"digest\":\"0\"}"}, 2, "line 2: \"digest\" is not a digest"},
        {"an end of no kind", {StartText, month, R"({"end":"won"})"}, 3, "line 3: \"end\" is not a way a game ends"},
    };
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The text is put together by hand, with no file or compression, so that only the order
        // and content of the lines can cause a fault.
        JournalText text;
        text.Lines = c.Lines;
        text.Finished = true;
        const Journal journal = ParseJournal(text);
        EXPECT_EQ(journal.Outcome.Kind, Fault::BadLine);
        // The whole text is compared: the reason from the line itself, with the line's place in
        // the journal put before it.
        EXPECT_EQ(journal.Outcome.Text, c.Fault);
        EXPECT_EQ(journal.Outcome.Line, c.FaultLine);
        EXPECT_EQ(journal.Lines.size(), c.FaultLine - 1) << "the lines before the fault are kept";
    }
    JournalText whole;
    whole.Lines = {StartText, month, Text(EndLine{GameEnd::Dismissed, {}})};
    const Journal journal = ParseJournal(whole);
    EXPECT_TRUE(journal.Outcome) << journal.Outcome.Text;
    // Lines count from 1, so 0 stands for no faulty line.
    EXPECT_EQ(journal.Outcome.Line, 0u);
    EXPECT_EQ(journal.Lines.size(), 3u);
}

}  // namespace
}  // namespace tg::journal
