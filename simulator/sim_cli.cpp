/*
 * Turns the simulator's command line into a SimOptions, or into one message in a UsageError.
 * ParseArguments lets getopt_long split the words and hands each option to ApplyOption, which
 * checks the value and stores it; a policy file is read and parsed at that point. Once the scan is
 * over, CheckSubmitOptions and CheckReplayOptions judge the combination, using the list of options
 * given. The first problem ends the work. The scan runs on getopt's global variables, so two calls
 * must not overlap.
 */
#include "simulator/sim_cli.h"

#include <cerrno>
#include <cstdio>
#include <getopt.h>
#include <sstream>
#include <system_error>

#include "sim/city_state.h"
#include "sim/spin_field.h"
#include "sim/string_concat_warning.h"
#include "sim/whole_number.h"
#include "hall/luck/luck_figures.h"
#include "storage/city_name.h"
#include "storage/file_read.h"

namespace tg::simtool {

// The limits are written out here by hand, while the code takes several of them from constants
// such as MaxPolicyBytes, SpinField::MaxLength and hall::MaxFortunes. Whoever changes a limit, a
// default or an option has to change this text as well.
const char* const UsageText =
    R"(Usage: tikhograd-sim [--months N] [--seed S] [--name NAME] [--policy FILE]
                     [--load FILE] [--save FILE] [--autosave] [--record]
                     [--table FILE] [--journal FILE] [--output full|summary|end]
       tikhograd-sim --replay JOURNAL [--output full|summary|end | --csv]
                     [--luck N]
       tikhograd-sim --submit URL RECORD JOURNAL
       tikhograd-sim --help | --version

Plays Тихоград without windows, one month step after another, from a new game
(or a saved one) until the game ends (the step into January 2025), the city
dies out, the debt time runs out, or N steps have run. Message boxes are
answered with OK. Files are read and written in the current directory, as the
game does: "AutoSave.tgr", record files; the high-score table only when
--table names it. Temporary files left there by a killed run of the game or
the simulator are removed at the start.

Options (a value may also be written --option=VALUE; "--" ends the options;
a long option may be shortened while it stays unambiguous):
  --months N     stop after N month steps (0 prints only the new game); a new
                 game stands before its first month, so N steps end in month
                 N of the game: --months 12 in December 1900, --months 1500
                 in December 2024 (a whole game is 1501 steps, the last one
                 into January 2025)
  --seed S       seed of the generator and of the simulated clock, 0..4294967295
                 (default 0); the same seed and the same options give the
                 same output, byte for byte (with --table, when the table
                 holds the same)
  --name NAME    the city's name, at most 18 characters, each one Windows-1251
                 can hold, no control characters (default "Иван-град")
  --policy FILE  the player's inputs: one line per month, 17 whole numbers
                 separated by blanks or commas, the texts typed into the tax
                 fields (poll, land, flat, power, gas, water) and the funding
                 fields (birth, city, education, sport, culture, police,
                 medicine, apparatus, improvement, fast science, slow science)
                 before that month; each number at most six characters; "#"
                 starts a comment; the last line repeats for the later months.
                 A regular file of at most 1 MiB
  --load FILE    start from a saved game instead of a new one (--name is
                 then ignored); line 0 holds the loaded state. A save of a
                 finished game (January 2025, as the autosave of its last
                 January) is printed as line 0 and played no further: exit
                 status 8, unless --months 0 asked for no month
  --save FILE    save the game after the last step (".tgr" is added unless
                 the name ends in it)
  --autosave     turn the autosave option on: "AutoSave.tgr" each January
  --record       when the game finishes, also write the record-submission
                 file (city name + score + ".txt"; with --journal, the
                 finished journal beside it, ".tgj")
  --table FILE   the high-score table a finished game enters its score into
                 (--table Top7.top is what the game itself uses), changed
                 under the lock file FILE.lock beside it as the game does, so
                 that games and runs finishing at once all keep their scores;
                 without it the score goes into a fresh empty table in a
                 temporary folder, removed afterwards
  --journal FILE write the game's journal to FILE as it is played: what
                 every month step took in and drew, so that --replay can play
                 it again; --save and the autosave then also write the
                 journal so far beside their save ("X.tgj" beside "X.tgr"),
                 and --load goes on from the journal beside the saved game
                 when that journal ends where the save begins
  --replay JOURNAL  play a journal again (the game's or one of --journal)
                 with its own draws, print the same lines a run prints, and
                 check every month against it; the first month that differs
                 is named on standard error (exit status 4)
  --csv          with --replay: print the whole history as CSV (a row a
                 month) instead of JSON Lines
  --luck N       with --replay: when the journal agrees, also measure the
                 game's luck as the hall of fame does: its inputs played
                 again from its new game under N other fortunes (1..10000;
                 the hall plays 100), the clock's readings drawn from a
                 generator seeded by the game's identity, so the figures
                 are the hall's own; printed after the end line
  --submit URL RECORD JOURNAL
                 send a finished game to the hall of fame at URL (http:// or
                 https://, a host, perhaps a port and a path): its record
                 file ("Город204.txt") and its journal ("Город204.tgj"), as
                 the game offers to at the end of a finished game; the
                 files are only read. Prints the hall's answer: the place
                 and the game's page, or the hall's reason (in Russian) for
                 a refusal, or why the hall could not be reached; waits at
                 most 30 s for each stage. https:// checks the server's
                 certificate against the system's authorities
  --output WHAT  what is printed: "full" (default) every line described
                 below; "summary" one short line per month (and line 0);
                 "end" only the end line
  -h, --help     print this text
  --version      print the program's name and version

When a game finishes, its score is entered into the table as at the end of a
game in the windows (its rewrite draws from the generator, so the draws of
the last line depend on what the table held). A damaged table is kept as
FILE.damaged-YYYYMMDD-HHMMSS (local time, never over an earlier copy) and
started afresh; a table that cannot be locked, read or kept is left as it is
and the score is not entered. Every such problem, and a table that cannot be
written, is reported on standard error, naming FILE as it was given.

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

A summary line (--output summary), for line 0 and every month step:
  {"step":k,"Year":Y,"Month":M,"Population":P,"Urban":U,"Housing":H,
   "Finance":F,"Stage":S,"Tally":{...},"Chronicle":{...}}
the date after the step, the population, the town, the housing, the treasury,
the stage and the two objects the score is made of, as in "state": "Tally"
(TotalPopulation, TotalScience, TotalCulture, TotalSport, TotalMedicine,
CrimeMonths, NobelCount, OlympicCount, EpidemicCount, TerrorCount,
EscapeCount) and "Chronicle" (PlayMinutes, SaveCount, Stage1Year, Stage2Year,
Stage3Year). The end line is the same in every form.

A replay prints a journal's loads as {"load":"X.tgr","state":{...}} and its
end as the end line ("months" when the journal stops before the game ended).
With --luck, one more line:
  {"luck":P,"median_score":M,"fortunes":N}
P («удача») the share of the N fortunes that scored below the game's score,
in per cent (one scoring the same counts half), M («оценка без удачи») their
median score. A fortune ends where its game ends; one dismissed or died out
scores what the score's rules give its last state, and so does a game that
did not finish (its "score" is then that).

Exit status: 0 on success, 1 when a file could not be written or the
high-score table could not be locked, read or kept, 2 on a bad argument or
policy file, 3 when the saved game to load cannot be read or fails its
checks or the journal to replay cannot be read (with --submit: the record
file or the journal), 4 when a replayed journal is damaged or
does not agree with the game, 8 when the saved game to load is of a
finished game (no month is played on it), 9 when the luck of a replayed
journal cannot be measured (it does not start from a new game). With --submit: 0 when the hall
accepted the game, 5 when it refused it, 6 when it could not be reached or
did not answer as a hall does, 7 when the game is in the hall already.
)";

// TG_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
const char* const VersionText = "tikhograd-sim " TG_VERSION "\n";

namespace {

// Returns false whatever the message, so that a check can store its problem and leave in one
// statement.
bool Fail(UsageError& error, std::string message) {
    error.Message = std::move(message);
    return false;
}

// There are three outcomes: false with a problem, true with the cells filled, and true with the
// cells untouched for a line that is blank or holds just a comment. After false, the cells before
// the bad number may already be filled.
bool ParsePolicyLine(const std::string& line, PolicyLine& out, std::string& problem) {
    // Without a "#" find gives npos, and substr then takes the whole line.
    std::string cleaned = line.substr(0, line.find('#'));
    // The carriage return is included so that files with Windows line ends read the same. As
    // separators become blanks, a run of them counts as one: "4,,6" is two numbers, not three with
    // an empty one between.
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
        // The parsed value is thrown away: this is just a test of the form, and the text itself is
        // kept, because it is later typed into a field.
        if (!ParseWholeNumber(numbers[i])) {
            problem = "\"" + numbers[i] + "\" is not a whole number";
            return false;
        }
        // The length counts the sign and leading zeros: "-12345" fits with six characters,
        // "1234567" and "0000012" do not.
        if (numbers[i].size() > SpinField::MaxLength) {
            problem = "\"" + numbers[i] + "\" does not fit the field's six characters";
            return false;
        }
        out[i] = numbers[i];
    }
    return true;
}

}  // namespace

// Lines are added to those already in the vector, and the ones read before a bad line remain
// there, so the result is of use only after true.
bool ParsePolicy(const std::string& text, const std::string& fileName, std::vector<PolicyLine>& lines,
                 UsageError& error) {
    std::istringstream in(text);
    std::size_t lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number in a message is the one an editor
        // shows.
        ++lineNo;
        PolicyLine parsed;
        std::string problem;
        if (!ParsePolicyLine(line, parsed, problem))
            return Fail(error, fileName + ":" + std::to_string(lineNo) + ": " + problem);
        // A number is never empty text, so an empty first cell marks a line without numbers, and
        // it takes up no month.
        if (!parsed[0].empty()) lines.push_back(parsed);
    }
    // The last line repeats for later months, so at least one is needed.
    if (lines.empty()) return Fail(error, fileName + ": no line with 17 numbers");
    return true;
}

namespace {

// A policy line is about 40 bytes and a game lasts 1501 months: a file a
// thousand times that size is certainly not a policy, and reading it whole
// must not take the machine's memory.
constexpr std::size_t MaxPolicyBytes = std::size_t{1024} * 1024;

bool ReadPolicyFile(const std::string& path, SimOptions& options, UsageError& error) {
    const FileBytes file = ReadFileHead(path, MaxPolicyBytes);
    // The two refusals are separate: a file that cannot be read has a reason to report, while an
    // oversized one was read up to the limit. Its bytes must not be parsed, as they may stop in
    // the middle of a line.
    if (!file.Outcome)
        return Fail(error, "--policy: cannot read \"" + path + "\": " + EnglishFileReason(file.Outcome));
    if (file.Capped) return Fail(error, "--policy: \"" + path + "\" is larger than 1 MiB");
    return ParsePolicy(file.Bytes, path, options.Policy, error);
}

bool CheckName(const std::string& value, UsageError& error) {
    // No value means the name is acceptable; otherwise the fault picks the wording.
    const auto problem = CityNameProblem(value);
    if (!problem) return true;
    switch (problem->Fault) {
        case CityNameFault::TooLong:
            return Fail(error, "--name: \"" + value + "\" is longer than 18 characters");
        case CityNameFault::NotStorable:
            // Also text that is not valid UTF-8.
            return Fail(error, "--name: \"" + value + "\" holds characters a saved game cannot store");
        case CityNameFault::ControlCharacter: {
            // The character is shown by its code because printing it could disturb the terminal. A
            // tab gives 0009, and four digits with the closing zero fit well within the buffer.
            char code[8];
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(problem->Character));
            return Fail(error, std::string("--name: the name holds a control character (U+") + code +
                                   "), which a city name cannot have");
        }
    }
    // Reached only by a fault without a case above; the name is then refused with no message, so a
    // new fault needs its own case.
    return false;
}

// The options as getopt_long knows them; each value names its option.
enum OptionCode : int {
    // Numbering starts at 1000 to stay clear of the characters getopt_long also returns: 'h', '?'
    // and ':'.
    OptMonths = 1000, OptSeed, OptName, OptPolicy, OptLoad, OptSave, OptAutoSave, OptRecord, OptTable, OptOutput,
    OptJournal, OptReplay, OptCsv, OptLuck, OptSubmit, OptHelp, OptVersion,
};
// The null flag pointer makes getopt_long return the code in the last column. The row of zeros
// ends the table and must stay last. A new option needs a code above, a row here and a case in
// ApplyOption.
const option LongOptions[] = {
    {"months", required_argument, nullptr, OptMonths},  {"seed", required_argument, nullptr, OptSeed},
    {"name", required_argument, nullptr, OptName},      {"policy", required_argument, nullptr, OptPolicy},
    {"load", required_argument, nullptr, OptLoad},      {"save", required_argument, nullptr, OptSave},
    {"autosave", no_argument, nullptr, OptAutoSave},    {"record", no_argument, nullptr, OptRecord},
    {"table", required_argument, nullptr, OptTable},    {"output", required_argument, nullptr, OptOutput},
    {"journal", required_argument, nullptr, OptJournal}, {"replay", required_argument, nullptr, OptReplay},
    {"csv", no_argument, nullptr, OptCsv},              {"luck", required_argument, nullptr, OptLuck},
    {"submit", required_argument, nullptr, OptSubmit},
    {"help", no_argument, nullptr, OptHelp},            {"version", no_argument, nullptr, OptVersion},
    {nullptr, 0, nullptr, 0},
};

// Turns a code back into the option's word for messages. A long option is found in the table, so
// OptCsv gives "--csv" even if the user shortened it; 'h' has no row there and gives "-h".
TG_GCC12_RESTRICT_OFF
std::string OptionName(int code) {
    // The closing row has no name and is passed over, since adding a null pointer to a string is
    // undefined.
    for (const option& o : LongOptions)
        if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
    return "-" + std::string(1, static_cast<char>(code));
}
TG_GCC12_RESTRICT_ON

bool ParseOutput(const std::string& value, SimOptions& options, UsageError& error) {
    using Output = SimOptions::Output;
    // The words must match exactly, in lower case and unshortened, unlike the option names
    // themselves.
    if (value == "full") options.Lines = Output::Full;
    else if (value == "summary") options.Lines = Output::Summary;
    else if (value == "end") options.Lines = Output::End;
    else return Fail(error, "--output: \"" + value + "\" is not one of full, summary, end");
    return true;
}

// Stores one option, or refuses its value. For most options a later use replaces the earlier
// value, while a further --policy adds its lines to the earlier ones.
bool ApplyOption(int code, const std::string& value, SimOptions& options, UsageError& error) {
    // Tried for each option, though only --months, --seed and --luck look at it; for the others a
    // value that is no number does no harm.
    const std::optional<std::int64_t> number = ParseWholeNumber(value);
    switch (code) {
        case OptMonths:
            // Zero is allowed and asks for no month at all.
            if (!number || *number < 0)
                return Fail(error, "--months: \"" + value + "\" is not a whole number of months");
            options.Months = *number;
            return true;
        case OptSeed:
            // The range is checked on the 64-bit value, before the cast: 4294967296 would
            // otherwise turn into seed 0 unnoticed.
            if (!number || *number < 0 || *number > UINT32_MAX)
                return Fail(error, "--seed: \"" + value + "\" is not a number from 0 to 4294967295");
            options.Seed = static_cast<std::uint32_t>(*number);
            return true;
        case OptName:
            if (!CheckName(value, error)) return false;
            options.Name = value;
            return true;
        // The file is read during the scan, so a bad policy is reported ahead of a mistake in a
        // later option.
        case OptPolicy: return ReadPolicyFile(value, options, error);
        case OptLoad: options.Load = value; return true;
        case OptSave: options.Save = value; return true;
        case OptAutoSave: options.AutoSave = true; return true;
        case OptRecord: options.Record = true; return true;
        case OptTable:
            // getopt_long accepts "--table=" as a value of no characters, so the empty name has to
            // be caught here.
            if (value.empty()) return Fail(error, "--table: the file name is empty");
            options.Table = value;
            return true;
        case OptOutput: return ParseOutput(value, options, error);
        case OptJournal:
            if (value.empty()) return Fail(error, "--journal: the file name is empty");
            options.Journal = value;
            return true;
        case OptReplay:
            if (value.empty()) return Fail(error, "--replay: the file name is empty");
            options.Replay = value;
            return true;
        case OptCsv: options.Csv = true; return true;
        case OptLuck:
            // The upper bound also makes the cast to int below lossless.
            if (!number || *number < 1 || *number > hall::MaxFortunes)
                return Fail(error, "--luck: \"" + value + "\" is not a number of fortunes from 1 to " +
                                       std::to_string(hall::MaxFortunes));
            options.Luck = static_cast<int>(*number);
            return true;
        // The braces keep the local variable inside this case; without them the later labels would
        // jump over its initialisation, which does not compile.
        case OptSubmit: {
            auto hall = submit::ParseHallAddress(value);
            if (!hall) return Fail(error, "--submit: " + hall.Problem().Text);
            // The two file names are not option values but the words left after the options; they
            // stay empty until CheckSubmitOptions fills them in.
            options.Submit = SimOptions::SubmitFiles{std::move(*hall), {}, {}};
            return true;
        }
        case OptHelp:
        // The scan goes on after a request for help, so a mistake later on the line is still
        // refused.
        case 'h': options.Help = true; return true;
        case OptVersion: options.Version = true; return true;
        default: return Fail(error, "unknown option (see --help)");
    }
}

// The words getopt_long stopped at: an unknown option, a flag given a value,
// or an option without its value.
bool Refuse(int code, const char* word, UsageError& error) {
    // The word is only for the message; a null pointer becomes empty text, as a string cannot be
    // built from one.
    const std::string text = word != nullptr ? word : "";
    // The ":" that opens the short options makes getopt_long report a missing value this way, with
    // the option's code in optopt: "--months" at the end of the line gives "--months: missing
    // value".
    if (code == ':') return Fail(error, OptionName(optopt) + ": missing value");
    const std::size_t equals = text.find('=');
    if (text.starts_with("--") && equals != std::string::npos) {
        // Finds a flag that was given a value. In "--csv=1" the equals sign is at 5, so the three
        // characters from 2 on are "csv", which the table lists as taking no argument.
        for (const option& o : LongOptions)
            if (o.name != nullptr && o.has_arg == no_argument && text.substr(2, equals - 2) == o.name)
                return Fail(error, std::string("--") + o.name + " takes no value");
    }
    // A short option is named by its letter in optopt, as several letters may share one word.
    if (optopt != 0 && !text.starts_with("--"))
        return Fail(error, "unknown option \"-" + std::string(1, static_cast<char>(optopt)) + "\" (see --help)");
    return Fail(error, "unknown option \"" + text + "\" (see --help)");
}

// A replay plays what its journal holds: the options that shape a game of
// its own have no place beside it.
bool CheckReplayOptions(const SimOptions& options, const std::vector<int>& given, UsageError& error) {
    // These come before the early return below, since they apply just when --replay is absent.
    if (options.Csv && !options.Replay) return Fail(error, "--csv needs --replay");
    if (options.Luck && !options.Replay) return Fail(error, "--luck needs --replay");
    if (options.Luck && options.Csv) return Fail(error, "--luck cannot be combined with --csv");
    if (!options.Replay) return true;
    // The list names what is allowed, so a newly added option is refused beside --replay until it
    // is entered here. The message names the first offender in the order typed.
    for (const int code : given)
        if (code != OptReplay && code != OptCsv && code != OptLuck && code != OptOutput && code != OptHelp &&
            code != 'h' && code != OptVersion)
            return Fail(error, OptionName(code) + " cannot be combined with --replay");
    return true;
}

// A submission sends two files a game already wrote: nothing is played, so
// no other option has a meaning beside it.
bool CheckSubmitOptions(SimOptions& options, const std::vector<int>& given, const std::vector<std::string>& rest,
                        UsageError& error) {
    // Without --submit the leftover words are not judged here; ParseArguments refuses them itself.
    if (!options.Submit) return true;
    for (const int code : given)
        if (code != OptSubmit && code != OptHelp && code != 'h' && code != OptVersion)
            return Fail(error, OptionName(code) + " cannot be combined with --submit");
    // The address was the option's own value, so exactly two words remain: the record file, then
    // the journal.
    if (rest.size() != 2)
        return Fail(error, "--submit needs the hall's address, the record file and the journal (see --help)");
    if (rest[0].empty() || rest[1].empty()) return Fail(error, "--submit: a file name is empty");
    options.Submit->Record = rest[0];
    options.Submit->Journal = rest[1];
    return true;
}

}  // namespace

// Returns the options, or nothing with the reason in error. The arguments are expected without the
// program's name.
std::optional<SimOptions> ParseArguments(const std::vector<std::string>& args, UsageError& error) {
    // getopt_long works on a C argument vector and may reorder it: give it
    // copies. "+" stops at the first word that is not an option (nothing is
    // reordered), ":" reports a missing value apart from an unknown option.
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    // getopt_long takes the first word for the program's name and starts at the second.
    words.emplace_back("tikhograd-sim");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers lead into the strings of words, so words must not change from here until the
    // scan is done.
    for (std::string& w : words) argv.push_back(w.data());
    // A C argument vector ends in a null pointer, which argc does not count.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    SimOptions options;
    // Kept beside the options because a stored value may equal its default: "--seed 0" leaves the
    // same Seed as no option, yet has to be refused beside --replay.
    std::vector<int> given;
    optind = 0;  // a fresh scan, also when called again
    opterr = 0;  // the messages are ours
    for (;;) {
        // getopt_long sets this only when something is wrong, and Refuse tells cases apart by it,
        // so a value from an earlier round must not linger.
        optopt = 0;
        const int code = getopt_long(argc, argv.data(), "+:h", LongOptions, nullptr);
        // The end of the options: the words ran out, "--" was met, or a word came that is not an
        // option.
        if (code == -1) break;
        if (code == '?' || code == ':') {
            // The index has normally moved past the offending word, which is therefore the one
            // before it.
            Refuse(code, argv[static_cast<std::size_t>(optind - 1)], error);
            return std::nullopt;
        }
        // A flag leaves optarg null, and an empty string stands in for it.
        if (!ApplyOption(code, optarg != nullptr ? optarg : "", options, error)) return std::nullopt;
        given.push_back(code);
    }
    // Nothing was reordered, so the index fits words as well as argv. For "--submit URL A B" the
    // scan stops at index 3, and A and B are left.
    const std::vector<std::string> rest(words.begin() + optind, words.end());
    // Comes first because --submit is the one mode that takes leftover words; in any other mode
    // the check below refuses them.
    if (!CheckSubmitOptions(options, given, rest, error)) return std::nullopt;
    if (!options.Submit && !rest.empty()) {
        Fail(error, "unexpected argument \"" + rest.front() + "\" (see --help)");
        return std::nullopt;
    }
    if (!CheckReplayOptions(options, given, error)) return std::nullopt;
    return options;
}

// Expects the outcome of a failed read. A folder is told from other irregular files by its error
// code, and a failure of any other kind is worded by the system's own message.
std::string EnglishFileReason(const Outcome& problem) {
    if (problem.Kind == Fault::NotRegular)
        return problem.Error.value() == EISDIR ? "it is a folder" : "not a regular file";
    if (problem.Kind == Fault::Missing) return "no such file";
    return problem.Error.message();
}

}  // namespace tg::simtool
