// The journal of a game: what every month step took in and drew, so that the
// game can be played again exactly and checked month by month.
//
// A journal is JSON Lines compressed as gzip. It is written as the game goes:
// each line is appended and flushed at once (a crash loses at most the month
// in play), never rewritten. A journal that goes on from another one (a saved
// game loaded again) starts with that one's bytes whole, followed by a gzip
// member of its own, so the chain from the first month stays one file.
//
// The lines, in order:
//   {"journal":1,"program":"...","start":"new"|"loaded","file":"X.tgr",
//    "state":{...},"digest":"..."}                      the starting state whole
//   {"month":k,"inputs":[17],"autosave_on":0|1,"minutes":P,"saves":S,
//    "rng":G,"draws":[[n,r],[s],...],"autosave":{"at":i,"digest":"..."},
//    "finish":[a,b],"digest":"..."}                     one month step
//   {"save":"X.tgr","minutes":P,"saves":S,"digest":"..."}  a save between months
//   {"load":"X.tgr","digest":"..."}                     that save loaded again
//   {"end":"finished"|"died out"|"dismissed","score":S} how the game ended
// "inputs" are the values of the 17 fields as the step takes them in;
// "minutes" and "saves" the play minutes and save count the step starts
// from; "rng" the generator's state at its start; "draws" every Random(n)
// with its result ([n,r]) and every reseed with its seed ([s]), in order,
// the autosave's and the end of the game's included; "autosave" where in
// the draws the January autosave ended and the state it saved (or
// "written":false and no digest when its file could not be written, which
// then does not count as a save); "finish" the
// draws the end of the game made (the high-score table, the record file);
// "digest" the state after the step. A month cut at its autosave, as the
// copy beside AutoSave.tgr holds it, has "partial":true and no digest.
// Every "digest" is the fingerprint of a state: after loading for "load" and
// for the state a save holds. Start, save and load lines hold its StateDigest;
// a month line (its own and its autosave's) the same in format 1 and its
// CompactStateDigest from format 2 on (journal_digest.h), which is all that
// tells the two formats apart. A journal that goes on from a saved one keeps
// the format of its start line.
//
// What the replay proves with the digests: every month is played again from
// the journal's inputs and draws, so the state of each is the replay's own;
// a digest is checked where a state leaves the replay (every save, every
// load, the autosave a month was cut at, which a load goes on from) and at
// the end (the last month). A month's own digest, and an autosave's within
// the journal, name the first month that differs when one of those
// disagrees.
//
// The generator goes on from month to month: a month starts ("rng") where
// the month before left it, or where a save made since (the game saves
// between months, and a save that failed writes no line) left it, which is
// a reseed from the clock and the save's draws. Only the first month after
// the start and after a load start from a state the journal does not tell.
// Every reseed is a clock reading, a time of day in milliseconds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/city_state.h"
#include "sim/policy_inputs.h"
#include "storage/game_end.h"

namespace tg::journal {

// The format this program writes; it reads every one from the first on.
inline constexpr int FormatVersion = 2;
inline constexpr std::string_view Extension = ".tgj";
// The journal of the game in play, in the game folder.
inline constexpr std::string_view LiveName = "Journal.tgj";

// A whole game is about 170 KB (0.6 MB of text); these caps are far above
// any real journal and keep a hostile one from taking the machine's memory.
inline constexpr std::size_t MaxFileBytes = 16u << 20;
inline constexpr std::size_t MaxTextBytes = 32u << 20;
inline constexpr std::size_t MaxLineBytes = 4u << 20;
inline constexpr std::size_t MaxLines = 1u << 20;
inline constexpr std::size_t MaxDrawsPerMonth = 1u << 20;

struct Draw {
    std::int32_t Range = 0;
    std::int32_t Result = 0;
    bool operator==(const Draw&) const = default;
};
// A day has this many milliseconds: no reseed is ever of more.
inline constexpr std::uint32_t MillisecondsPerDay = 24u * 60 * 60 * 1000;

struct Reseed {
    std::uint32_t Seed = 0;
    bool operator==(const Reseed&) const = default;
};
using RandomEntry = std::variant<Draw, Reseed>;

struct StartLine {
    enum class Kind { NewGame, LoadedGame };
    int Format = FormatVersion;
    std::string Program;
    Kind From = Kind::NewGame;
    std::string File;  // the saved game a LoadedGame start was loaded from
    TSity State;
    std::string Digest;
};

using Inputs = std::array<std::int32_t, SpinFieldCount>;

struct AutoSaveMark {
    std::size_t At = 0;  // draws made before the autosave had written
    std::string Digest;  // of the state the autosave holds; empty when not written
    // The file went into its place. One that did not is not counted as a
    // save; journals from before this mark was kept never say "written":false.
    bool Written = true;
    bool operator==(const AutoSaveMark&) const = default;
};

struct MonthLine {
    std::int64_t Step = 0;
    Inputs Values{};
    std::uint8_t AutoSaveOn = 0;
    std::int32_t Minutes = 0;
    std::int32_t Saves = 0;
    std::uint64_t Rng = 0;
    std::vector<RandomEntry> Draws;
    std::optional<AutoSaveMark> AutoSave;
    std::optional<std::pair<std::size_t, std::size_t>> Finish;  // draws [first, last)
    bool Partial = false;
    std::string Digest;  // empty when Partial
    bool operator==(const MonthLine&) const = default;
};

struct SaveLine {
    std::string File;
    std::int32_t Minutes = 0;
    std::int32_t Saves = 0;
    std::string Digest;
};

struct LoadLine {
    std::string File;
    std::string Digest;
};

struct EndLine {
    GameEnd How = GameEnd::Finished;  // written as game_end.h words it
    std::optional<std::int32_t> Score;
};

using Line = std::variant<StartLine, MonthLine, SaveLine, LoadLine, EndLine>;

// The journal of a saved game: "X.tgr" → "X.tgj" (the same base name).
std::string JournalNameOfSave(std::string_view saveFileName);

}  // namespace tg::journal
