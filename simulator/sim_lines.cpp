/*
 * Builds each JSON object by appending to a string the caller owns; the newline is left to Emit.
 * The two functions ending in As choose the full or the short form from the output mode and append
 * nothing for End, so their callers test for an empty line before calling Emit.
 */
#include "simulator/sim_lines.h"

#include "storage/json_text.h"
#include "storage/state_json.h"

namespace tg::simtool {

namespace {

// The comma goes before an item, not after it, so an empty list gives [] and no comma trails. The
// item callback gets no stream: it appends through its own capture, which must be the same string
// as out or the brackets and the items would part.
template <typename List, typename Item>
void AppendList(std::string& out, const List& list, Item&& item) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ',';
        item(list[i]);
    }
    out += ']';
}

}  // namespace

void AppendFullLine(std::string& line, std::int64_t step, const journal::Inputs& inputs, const TSity& city,
                    const std::vector<std::string>& messages, const std::vector<std::uint8_t>& help,
                    const std::vector<journal::RandomEntry>& draws) {
    // The keys are written by hand with their commas, so a member added or moved here must bring
    // its own separator.
    line += "{\"step\":";
    AppendJsonInteger(line, step);
    line += ",\"inputs\":";
    AppendList(line, inputs, [&line](std::int32_t value) { AppendJsonInteger(line, value); });
    line += ",\"state\":";
    AppendStateJson(line, city);
    line += ",\"messages\":";
    AppendList(line, messages, [&line](const std::string& m) { AppendJsonString(line, m); });
    line += ",\"help\":";
    AppendList(line, help, [&line](std::uint8_t topic) { AppendJsonInteger(line, topic); });
    line += ",\"draws\":[";
    int reseeds = 0;
    // The index cannot decide the comma here, because skipped entries may come before the first
    // draw.
    bool first = true;
    for (const journal::RandomEntry& entry : draws) {
        // An entry that holds no Draw is only counted. A draw of 3 from range 10, a reseed, then a
        // draw of 0 from range 6 give "draws":[[10,3],[6,0]],"reseeds":1; where the reseed stood
        // among the draws is not kept.
        const auto* draw = std::get_if<journal::Draw>(&entry);
        if (!draw) {
            ++reseeds;
            continue;
        }
        if (!first) line += ',';
        first = false;
        line += '[';
        AppendJsonInteger(line, draw->Range);
        line += ',';
        AppendJsonInteger(line, draw->Result);
        line += ']';
    }
    line += "],\"reseeds\":";
    AppendJsonInteger(line, reseeds);
    line += '}';
}

void AppendSummaryLine(std::string& line, std::int64_t step, const TSity& city) {
    line += '{';
    // No comma is added here, so the separators between members are left to AppendJsonKey.
    const auto number = [&line](std::string_view key, std::int64_t value) {
        AppendJsonKey(line, key);
        AppendJsonInteger(line, value);
    };
    number("step", step);
    number("Year", city.Year);
    number("Month", city.Month);
    number("Population", city.Population);
    number("Urban", city.Urban);
    number("Housing", city.Housing);
    number("Finance", city.Finance);
    number("Stage", city.Stage);
    AppendJsonKey(line, "Tally");
    AppendTallyJson(line, city.Tally);
    AppendJsonKey(line, "Chronicle");
    AppendChronicleJson(line, city.Chronicle);
    line += '}';
}

void AppendStartLine(std::string& line, const TSity& city) {
    line += "{\"step\":0,\"state\":";
    AppendStateJson(line, city);
    line += '}';
}

void AppendEndLine(std::string& line, std::string_view end, const std::optional<std::int32_t>& score) {
    line += "{\"end\":";
    AppendJsonString(line, end);
    // Without a score the key is left out, not written as null; a score of 0 is still printed.
    if (score) {
        line += ",\"score\":";
        AppendJsonInteger(line, *score);
    }
    line += '}';
}

void AppendStartLineAs(std::string& line, SimOptions::Output lines, const TSity& city) {
    if (lines == SimOptions::Output::Full) AppendStartLine(line, city);
    else if (lines == SimOptions::Output::Summary) AppendSummaryLine(line, 0, city);
}

void AppendMonthLineAs(std::string& line, SimOptions::Output lines, std::int64_t step, const journal::MonthLine& month,
                       const TSity& city, const std::vector<std::string>& messages,
                       const std::vector<std::uint8_t>& help) {
    if (lines == SimOptions::Output::Full) AppendFullLine(line, step, month.Values, city, messages, help, month.Draws);
    else if (lines == SimOptions::Output::Summary) AppendSummaryLine(line, step, city);
}

void Emit(std::ostream& out, std::string& line) {
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // The builders only append, so without this the next line would begin with a copy of this one.
    line.clear();
}

}  // namespace tg::simtool
