/*
 * Turns the simulator's command line into a SimOptions value and holds its help text.
 * ParseArguments walks the words from left to right, sets the plain flags itself and hands each
 * option that takes a value to ApplyOption, which checks and stores it. A policy file is read and
 * parsed at that moment, so its errors surface as argument errors. The first problem ends the
 * parsing: its message goes into the caller's UsageError, and false or nullopt is passed up.
 * Nothing is printed here, not even for --help, which only sets a flag.
 */
#include "sim_cli.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "sim/city_state.h"
#include "sim/spin_field.h"
#include "storage/cp1251_codec.h"

namespace tg::simtool {

// The limits told here (18 characters, 17 numbers, six characters, the seed's range) are checked
// below, where messages repeat them as literals; change them together.
const char* const UsageText =
    R"(Usage: tikhograd-sim [--months N] [--seed S] [--name NAME] [--policy FILE]
                     [--load FILE] [--save FILE] [--autosave] [--record]

Plays Тихоград without windows, one month step after another, from a new game
(or a saved one) until the game ends (the step into January 2025), the city
dies out, the debt time runs out, or N steps have run. Message boxes are
answered with OK. Files are read and written in the current directory, as the
game does: "AutoSave.tgr", the high-score table "Top7.top", record files.

Options:
  --months N     stop after N month steps (0 prints only the new game)
  --seed S       seed of the generator and of the simulated clock, 0..4294967295
                 (default 0); the same seed gives the same output, byte for byte
  --name NAME    the city's name, at most 18 characters (default "Иван-град")
  --policy FILE  the player's inputs: one line per month, 17 whole numbers
                 separated by blanks or commas, the texts typed into the tax
                 fields (poll, land, flat, power, gas, water) and the funding
                 fields (birth, city, education, sport, culture, police,
                 medicine, apparatus, improvement, fast science, slow science)
                 before that month; each number at most six characters; "#"
                 starts a comment; the last line repeats for the later months
  --load FILE    start from a saved game instead of a new one (--name is
                 then ignored); line 0 holds the loaded state
  --save FILE    save the game after the last step (".tgr" is added unless
                 the name ends in it)
  --autosave     turn the autosave option on: "AutoSave.tgr" each January
  --record       when the game finishes, also write the record-submission
                 file (city name + score + ".txt")
  --help         print this text

When a game finishes, its score is entered into "Top7.top" as at the end of a
game in the windows; a damaged table is reported on standard error.

Output (JSON Lines on standard output):
  {"step":0,"state":{...}}                     the new game
  {"step":k,"inputs":[17 numbers],"state":{...},"messages":[...],"help":[...],
   "draws":[[n,r],...],"reseeds":c}            one line per month step
  {"end":"finished"|"died out"|"dismissed"|"months","score":S}
"state" holds every field of the city under its own name (arrays from their
first cell, "History" as 10 arrays of 12, "Enterprises" as a list of objects);
"messages" the texts shown during the step, "help" the help topics shown,
"draws" every Random(n) with its result, "reseeds" how often the generator was
reseeded. The score is given only when the game finished.

Exit status: 0 on success, 1 when a file could not be written, 2 on a bad
argument or policy file, 3 when the saved game to load fails its checks.
)";

namespace {

// The whole text must be one number: "12" and "-3" pass, while "", "+", "5x" and anything beyond
// 64 bits fail. std::from_chars takes no leading plus, so one is skipped by hand. `value` counts
// only when the result is true.
bool ParseInteger(const std::string& text, std::int64_t& value) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    const auto [ptr, err] = std::from_chars(begin, end, value);
    return err == std::errc{} && ptr == end;
}

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), that is, one per code point:
// "Иван-град" is 17 bytes but 9 characters.
std::size_t CountCharacters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// The result is false in every case, so a bool function can store its message and leave in one
// statement.
bool Fail(UsageError& error, std::string message) {
    error.Message = std::move(message);
    return false;
}

// A blank or comment line is a success that leaves `out` untouched, which is how ParsePolicy tells
// it from a line of numbers. On failure `problem` says why, and `out` may be partly filled.
bool ParsePolicyLine(const std::string& line, PolicyLine& out, std::string& problem) {
    std::string cleaned = line.substr(0, line.find('#'));
    // Runs of separators count as one, so "1, 2,,3" gives three words.
    for (char& c : cleaned)
        if (c == ',' || c == '\t' || c == '\r') c = ' ';
    std::istringstream words(cleaned);
    std::vector<std::string> numbers;
    for (std::string w; words >> w;) numbers.push_back(w);
    if (numbers.empty()) return true;
    if (numbers.size() != out.size()) {
        problem = "expected 17 numbers, found " + std::to_string(numbers.size());
        return false;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::int64_t value = 0;
        if (!ParseInteger(numbers[i], value)) {
            problem = "\"" + numbers[i] + "\" is not a whole number";
            return false;
        }
        // The limit is on the text as typed, sign included: "-12345" fits, "+123456" does not.
        if (numbers[i].size() > SpinField::MaxLength) {
            problem = "\"" + numbers[i] + "\" does not fit the field's six characters";
            return false;
        }
        // Keeps the text, not the parsed value, so "007" stays as it was typed.
        out[i] = numbers[i];
    }
    return true;
}

}  // namespace

bool ParsePolicy(const std::string& text, const std::string& fileName, std::vector<PolicyLine>& lines,
                 UsageError& error) {
    std::istringstream in(text);
    std::size_t lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so that the number in a message matches the
        // line in the file.
        ++lineNo;
        PolicyLine parsed;
        std::string problem;
        if (!ParsePolicyLine(line, parsed, problem))
            return Fail(error, fileName + ":" + std::to_string(lineNo) + ": " + problem);
        // A word read from the stream is never empty, so an empty first field means the line held
        // no numbers. This needs a fresh `parsed` for each line.
        if (!parsed[0].empty()) lines.push_back(parsed);
    }
    if (lines.empty()) return Fail(error, fileName + ": no line with 17 numbers");
    return true;
}

namespace {

bool ReadPolicyFile(const std::string& path, SimOptions& options, UsageError& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(error, "--policy: cannot read \"" + path + "\"");
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file does not stop here: the failed copy marks `text`, not `file`, and ParsePolicy
    // then refuses it for having no numbers.
    if (file.bad()) return Fail(error, "--policy: cannot read \"" + path + "\"");
    return ParsePolicy(text.str(), path, options.Policy, error);
}

bool ApplyOption(const std::string& option, const std::string& value, SimOptions& options,
                 UsageError& error) {
    std::int64_t number = 0;
    if (option == "--months") {
        if (!ParseInteger(value, number) || number < 0)
            return Fail(error, "--months: \"" + value + "\" is not a whole number of months");
        options.Months = number;
    } else if (option == "--seed") {
        // The number is held in 64 bits, so 4294967296 is seen as too large before the cast could
        // wrap it to 0.
        if (!ParseInteger(value, number) || number < 0 || number > UINT32_MAX)
            return Fail(error, "--seed: \"" + value + "\" is not a number from 0 to 4294967295");
        options.Seed = static_cast<std::uint32_t>(number);
    } else if (option == "--name") {
        if (CountCharacters(value) > MaxCityNameLength)
            return Fail(error, "--name: \"" + value + "\" is longer than 18 characters");
        // Also refuses text that is not valid UTF-8.
        if (!CanEncodeCp1251(value))
            return Fail(error, "--name: \"" + value + "\" holds characters a saved game cannot store");
        options.Name = value;
    } else if (option == "--load") {
        options.Load = value;
    } else if (option == "--save") {
        options.Save = value;
    } else {
        // Reached only for --policy, because ParseArguments lets no other name through; a new
        // option needs a branch above as well as a place in that list.
        return ReadPolicyFile(value, options, error);
    }
    return true;
}

}  // namespace

std::optional<SimOptions> ParseArguments(const std::vector<std::string>& args, UsageError& error) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h" || a == "--autosave" || a == "--record") {
            // Or-ing keeps a flag that an earlier word has set. The loop goes on after --help, so
            // a bad argument behind it is still an error.
            options.Help |= a == "--help" || a == "-h";
            options.AutoSave |= a == "--autosave";
            options.Record |= a == "--record";
            continue;
        }
        if (a != "--months" && a != "--seed" && a != "--name" && a != "--policy" && a != "--load" &&
            a != "--save") {
            Fail(error, "unknown option \"" + a + "\" (see --help)");
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            Fail(error, a + ": missing value");
            return std::nullopt;
        }
        // The next word is taken as the value whatever it looks like: "--name --help" names the
        // city "--help" and asks for no help.
        if (!ApplyOption(a, args[++i], options, error)) return std::nullopt;
    }
    return options;
}

}  // namespace tg::simtool
