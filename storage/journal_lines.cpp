/*
 * Turns each kind of journal line into the text of one JSON object and back. Writing appends the
 * keys in a fixed order to the caller's string. Reading tries the direct scan for month lines
 * first; otherwise it builds a JSON tree, picks the parser by the key that names the kind, and
 * reads through a Fields object that keeps the first failure as the line's outcome. The month
 * writer and ScanMonthLine must agree byte for byte, or month lines go through the tree.
 */
#include "storage/journal_lines.h"

#include <nlohmann/json.hpp>


#include "storage/journal_digest.h"
#include "storage/journal_month_scan.h"
#include "storage/json_text.h"
#include "storage/json_whole.h"
#include "storage/state_json.h"

namespace tg::journal {

namespace {

// AppendJsonKey writes the comma before its key, so a digest can only follow another member of the
// same object.
void AppendDigest(std::string& out, const std::string& digest) {
    AppendJsonKey(out, "digest");
    AppendJsonString(out, digest);
}

// The length of the inner array is all that tells the two entries apart when read back: a draw of
// 3 from a range of 6 is [6,3], a reseed with 5000 is [5000]. No draws give [].
void AppendDraws(std::string& out, const std::vector<RandomEntry>& draws) {
    out += '[';
    bool first = true;
    for (const RandomEntry& entry : draws) {
        if (!first) out += ',';
        first = false;
        out += '[';
        if (const auto* draw = std::get_if<Draw>(&entry)) {
            AppendJsonInteger(out, draw->Range);
            out += ',';
            AppendJsonInteger(out, draw->Result);
        } else {
            AppendJsonUnsigned(out, std::get<Reseed>(entry).Seed);
        }
        out += ']';
    }
    out += ']';
}

}  // namespace

void AppendLine(std::string& out, const StartLine& line) {
    out += "{\"journal\":";
    AppendJsonInteger(out, line.Format);
    AppendJsonKey(out, "program");
    AppendJsonString(out, line.Program);
    AppendJsonKey(out, "start");
    AppendJsonString(out, line.From == StartLine::Kind::NewGame ? "new" : "loaded");
    if (line.From == StartLine::Kind::LoadedGame) {
        AppendJsonKey(out, "file");
        AppendJsonString(out, line.File);
    }
    AppendJsonKey(out, "state");
    AppendStateJson(out, line.State);
    AppendDigest(out, line.Digest);
    out += '}';
}

void AppendLine(std::string& out, const MonthLine& line) {
    out += "{\"month\":";
    AppendJsonInteger(out, line.Step);
    out += ",\"inputs\":[";
    for (std::size_t i = 0; i < line.Values.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonInteger(out, line.Values[i]);
    }
    out += "],\"autosave_on\":";
    AppendJsonInteger(out, line.AutoSaveOn);
    AppendJsonKey(out, "minutes");
    AppendJsonInteger(out, line.Minutes);
    AppendJsonKey(out, "saves");
    AppendJsonInteger(out, line.Saves);
    AppendJsonKey(out, "rng");
    AppendJsonUnsigned(out, line.Rng);
    AppendJsonKey(out, "draws");
    AppendDraws(out, line.Draws);
    if (line.AutoSave) {
        out += ",\"autosave\":{\"at\":";
        AppendJsonUnsigned(out, line.AutoSave->At);
        if (line.AutoSave->Written) AppendDigest(out, line.AutoSave->Digest);
        else out += ",\"written\":false";
        out += '}';
    }
    if (line.Finish) {
        out += ",\"finish\":[";
        AppendJsonUnsigned(out, line.Finish->first);
        out += ',';
        AppendJsonUnsigned(out, line.Finish->second);
        out += ']';
    }
    if (line.Partial) out += ",\"partial\":true";
    else AppendDigest(out, line.Digest);
    out += '}';
}

void AppendLine(std::string& out, const SaveLine& line) {
    out += "{\"save\":";
    AppendJsonString(out, line.File);
    AppendJsonKey(out, "minutes");
    AppendJsonInteger(out, line.Minutes);
    AppendJsonKey(out, "saves");
    AppendJsonInteger(out, line.Saves);
    AppendDigest(out, line.Digest);
    out += '}';
}

void AppendLine(std::string& out, const LoadLine& line) {
    out += "{\"load\":";
    AppendJsonString(out, line.File);
    AppendDigest(out, line.Digest);
    out += '}';
}

void AppendLine(std::string& out, const EndLine& line) {
    out += "{\"end\":";
    AppendJsonString(out, EndText(line.How));
    // The score is written whenever it is set, whatever the ending, while ParseEnd demands one for
    // Finished and refuses one for the rest; the caller has to set it to match.
    if (line.Score) {
        AppendJsonKey(out, "score");
        AppendJsonInteger(out, *line.Score);
    }
    out += '}';
}

namespace {

using Json = nlohmann::json;

// Reads the fields of one line object; the first failure is kept.
class Fields {
public:
    explicit Fields(const Json& object) : object_(object) {}

    bool Ok() const { return ok_; }
    // Why the line is none of the journal's; an outcome of Fault::None while Ok.
    const Outcome& Problem() const { return problem_; }
    bool Has(const char* key) const { return object_.contains(key); }

    template <typename T>
    bool Whole(const char* key, T& value) {
        const Json* item = Find(key);
        return item && WholeOf(*item, key, value);
    }
    bool Text(const char* key, std::string& value, std::size_t maxBytes = 4096) {
        const Json* item = Find(key);
        if (!item) return false;
        if (!item->is_string() || item->get_ref<const std::string&>().size() > maxBytes)
            return Fail(key, "is not a short string");
        value = item->get<std::string>();
        return true;
    }
    bool Digest(const char* key, std::string& value) {
        if (!Text(key, value)) return false;
        if (value.size() != 32 || value.find_first_not_of("0123456789abcdef") != std::string::npos)
            return Fail(key, "is not a digest");
        return true;
    }
    // Records a missing key as a failure, so an optional field has to be asked for with Has first.
    // Once anything has failed it looks up nothing more, which keeps the first fault as the one
    // reported.
    const Json* Find(const char* key) {
        if (!ok_) return nullptr;
        const auto item = object_.find(key);
        if (item == object_.end()) {
            Fail(key, "is missing");
            return nullptr;
        }
        return &*item;
    }
    // For a value already in hand, such as a list element; `key` only names the field in the
    // message. T sets the range: 300 cannot go into the 8-bit autosave_on, while 2 fits and is
    // left to ParseMonth to refuse.
    template <typename T>
    bool WholeOf(const Json& item, const char* key, T& value) {
        if (!ok_) return false;
        // A number with a fraction or exponent, such as 3.0, is a floating-point value to the JSON
        // library and is refused here.
        if (!item.is_number_integer()) return Fail(key, "is not a whole number");
        const std::optional<T> n = WholeNumberOf<T>(item);
        if (!n) return Fail(key, "is out of range");
        value = *n;
        return true;
    }
    bool Fail(const char* key, const char* why) { return Fail(std::string("\"") + key + "\" " + why); }
    // Returns false in every case so that a parser can return the call itself. Later words are
    // dropped once ok_ is false.
    bool Fail(std::string words) {
        if (ok_) problem_ = Failure(Fault::BadLine, std::move(words));
        ok_ = false;
        return false;
    }
    // The failure of an object's fields within this line, as the line's own.
    bool Fail(const Fields& inner) { return Fail(inner.Problem().Text); }

private:
    const Json& object_;
    Outcome problem_;
    bool ok_ = true;
};

bool ParseStart(Fields& f, StartLine& line) {
    // The format comes first, so that a line in an unknown format is reported as that and not as
    // some missing or changed field.
    if (!f.Whole("journal", line.Format)) return false;
    if (line.Format < FirstFormat || line.Format > FormatVersion)
        return f.Fail("journal", "is a format this program does not know");
    std::string from;
    if (!f.Text("program", line.Program) || !f.Text("start", from)) return false;
    if (from == "new") line.From = StartLine::Kind::NewGame;
    else if (from == "loaded") line.From = StartLine::Kind::LoadedGame;
    else return f.Fail("start", "is neither \"new\" nor \"loaded\"");
    if (line.From == StartLine::Kind::LoadedGame && !f.Text("file", line.File)) return false;
    const Json* state = f.Find("state");
    if (!state) return false;
    if (const Outcome read = ReadStateJson(*state, line.State); !read) return f.Fail("\"state\": " + read.Text);
    return f.Digest("digest", line.Digest);
}

bool ParseDraws(Fields& f, const Json& list, std::vector<RandomEntry>& draws) {
    // The cap is checked before reserve, so the list's length cannot ask for room for more than
    // MaxDrawsPerMonth entries.
    if (!list.is_array() || list.size() > MaxDrawsPerMonth) return f.Fail("draws", "is not a list of draws");
    draws.reserve(list.size());
    for (const Json& entry : list) {
        if (entry.is_array() && entry.size() == 1) {
            Reseed reseed;
            if (!f.WholeOf(entry[0], "draws", reseed.Seed)) return false;
            draws.emplace_back(reseed);
        } else if (entry.is_array() && entry.size() == 2) {
            Draw draw;
            if (!f.WholeOf(entry[0], "draws", draw.Range) || !f.WholeOf(entry[1], "draws", draw.Result)) return false;
            // What Random(n) can give: 0..n-1, and 0 for n <= 0.
            const bool possible = draw.Range <= 0 ? draw.Result == 0 : draw.Result >= 0 && draw.Result < draw.Range;
            // With range 6 the results 0 to 5 pass and [6,6] fails; with range 0 or below only a
            // result of 0 passes.
            if (!possible) return f.Fail("draws", "holds a result its range cannot give");
            draws.emplace_back(draw);
        } else {
            return f.Fail("draws", "holds something that is neither a draw nor a reseed");
        }
    }
    return true;
}

// Fills the line in an order that matters: the draws are read before the autosave and finish
// positions, which are checked against their number. Every false return must leave a failure in
// `f`, because ParseLineAsJson hands back f.Problem() and would otherwise report no fault.
bool ParseMonth(Fields& f, const Json& object, MonthLine& line) {
    if (!f.Whole("month", line.Step)) return false;
    if (line.Step < 1) return f.Fail("month", "is not a month step's number");
    const Json* inputs = f.Find("inputs");
    if (!inputs) return false;
    if (!inputs->is_array() || inputs->size() != line.Values.size())
        return f.Fail("inputs", "is not a list of 17 numbers");
    for (std::size_t i = 0; i < line.Values.size(); ++i)
        if (!f.WholeOf((*inputs)[i], "inputs", line.Values[i])) return false;
    if (!f.Whole("autosave_on", line.AutoSaveOn) || !f.Whole("minutes", line.Minutes) ||
        !f.Whole("saves", line.Saves) || !f.Whole("rng", line.Rng))
        return false;
    if (line.AutoSaveOn > 1) return f.Fail("autosave_on", "is neither 0 nor 1");
    const Json* draws = f.Find("draws");
    if (!draws || !ParseDraws(f, *draws, line.Draws)) return false;
    if (f.Has("autosave")) {
        // Has goes first because operator[] on a const object needs the key to exist.
        if (!object["autosave"].is_object()) return f.Fail("autosave", "is not an object");
        // The nested object gets its own reader, whose failure stays there until f.Fail(mark)
        // carries it over.
        Fields mark(object["autosave"]);
        AutoSaveMark saved;
        if (!mark.Whole("at", saved.At)) return f.Fail(mark);
        if (mark.Has("written")) {
            if (object["autosave"]["written"] != false) return f.Fail("autosave", "has \"written\" other than false");
            if (mark.Has("digest")) return f.Fail("autosave", "has a digest for a save that was not written");
            saved.Written = false;
        } else if (!mark.Digest("digest", saved.Digest)) {
            return f.Fail(mark);
        }
        // Equal is allowed: with 40 draws, 40 means the autosave ended after the last one.
        if (saved.At > line.Draws.size()) return f.Fail("autosave", "lies after the month's draws");
        line.AutoSave = std::move(saved);
    }
    if (f.Has("finish")) {
        const Json& finish = object["finish"];
        std::pair<std::size_t, std::size_t> span;
        // When a position is out of range, WholeOf has already recorded why, and the general words
        // below are then ignored.
        if (!finish.is_array() || finish.size() != 2 || !f.WholeOf(finish[0], "finish", span.first) ||
            !f.WholeOf(finish[1], "finish", span.second))
            return f.Fail("finish", "is not a pair of positions");
        // The span is half open: with 40 draws, [38,40] covers the last two and [40,40] is empty,
        // both accepted, while [38,41] is refused.
        if (span.first > span.second || span.second > line.Draws.size())
            return f.Fail("finish", "lies outside the month's draws");
        line.Finish = span;
    }
    if (f.Has("partial")) {
        if (object["partial"] != true) return f.Fail("partial", "is not true");
        // A partial month stops at its autosave, so one that was written has to be there; its
        // digest is the only one kept, as the return below skips the month's own.
        if (!line.AutoSave || !line.AutoSave->Written)
            return f.Fail("partial", "is set on a month without an autosave");
        line.Partial = true;
        return true;
    }
    return f.Digest("digest", line.Digest);
}

bool ParseSave(Fields& f, SaveLine& line) {
    return f.Text("save", line.File) && f.Whole("minutes", line.Minutes) && f.Whole("saves", line.Saves) &&
           f.Digest("digest", line.Digest);
}

bool ParseLoad(Fields& f, LoadLine& line) { return f.Text("load", line.File) && f.Digest("digest", line.Digest); }

bool ParseEnd(Fields& f, EndLine& line) {
    std::string how;
    if (!f.Text("end", how)) return false;
    const std::optional<GameEnd> end = EndFromText(how);
    if (!end) return f.Fail("end", "is not a way a game ends");
    line.How = *end;
    if (line.How == GameEnd::Finished) {
        std::int32_t score = 0;
        if (!f.Whole("score", score)) return false;
        line.Score = score;
    } else if (f.Has("score")) {
        return f.Fail("score", "is given for a game that did not finish");
    }
    return true;
}

}  // namespace

// A failed scan says nothing of why, and may only mean another spacing or key order, so the JSON
// reader decides and words the fault. The scan fills a fresh MonthLine, so what a failed one left
// behind is dropped.
Outcome ParseLine(std::string_view text, Line& line) {
    if (text.size() > MaxLineBytes) return Failure(Fault::BadLine, "the line is too long");
    // Month lines as the writer writes them, without a JSON tree.
    if (MonthLine month; text.starts_with("{\"month\":") && ScanMonthLine(text, month)) {
        line = std::move(month);
        return Outcome{};
    }
    return ParseLineAsJson(text, line);
}

Outcome ParseLineAsJson(std::string_view text, Line& line) {
    if (text.size() > MaxLineBytes) return Failure(Fault::BadLine, "the line is too long");
    // With exceptions off, text that is not JSON comes back as a discarded value instead of a
    // throw.
    const Json object = Json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return Failure(Fault::BadLine, "the line is not a JSON object");
    Fields f(object);
    bool read = false;
    // The first key found here decides the kind, so an object with both "journal" and "month" is
    // read as a start line. Keys are matched whole: the "saves" of a month line is no "save". Keys
    // that no parser asks for are passed over.
    if (object.contains("journal")) {
        StartLine start;
        if ((read = ParseStart(f, start))) line = std::move(start);
    } else if (object.contains("month")) {
        MonthLine month;
        if ((read = ParseMonth(f, object, month))) line = std::move(month);
    } else if (object.contains("save")) {
        SaveLine save;
        if ((read = ParseSave(f, save))) line = std::move(save);
    } else if (object.contains("load")) {
        LoadLine load;
        if ((read = ParseLoad(f, load))) line = std::move(load);
    } else if (object.contains("end")) {
        EndLine end;
        if ((read = ParseEnd(f, end))) line = end;
    } else {
        return Failure(Fault::BadLine, "the line is of no kind a journal has");
    }
    if (read) return Outcome{};
    return f.Problem();
}

}  // namespace tg::journal
