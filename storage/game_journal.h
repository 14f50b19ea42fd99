// The journal of the game in play, kept as it is played: the game window and
// the simulator tell it where a game starts, each month step, each save and
// the end, and it writes the lines of journal_format.h. The month step draws
// through Source(), which writes down every draw and reseed of the step.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sim/city_state.h"
#include "sim/policy_inputs.h"
#include "sim/random.h"
#include "storage/atomic_file.h"
#include "storage/game_end.h"
#include "storage/journal_file.h"
#include "storage/journal_format.h"
#include "storage/outcome.h"

namespace tg {

class GameJournal {
public:
    // Draws come from `generator`; `program` names the program and its version.
    GameJournal(Generator& generator, std::string program);

    // The random source the game draws through, in and out of month steps.
    RandomSource& Source() { return recorder_; }

    // A new game: replaces `path` with a journal starting from `city`.
    Outcome StartNewGame(const std::filesystem::path& path, const TSity& city);
    // A saved game just loaded from `savePath` (as typed: "X" or "X.tgr"):
    // when the journal beside it ends where the load begins, the new journal
    // at `path` goes on from it (one chain from the first month); otherwise
    // (and always for a finished game's save) it starts from the loaded
    // state, marked as such.
    Outcome StartLoadedGame(const std::filesystem::path& path, const std::filesystem::path& savePath,
                                const TSity& city);
    // A finished game's save just loaded from `savePath`, to be looked at
    // only: no month follows, so no file is written; the journal beside the
    // save, when it ends where the load begins, is held for the chronicle
    // (Bytes), and nothing otherwise.
    void OpenFinishedGame(const std::filesystem::path& savePath, const TSity& city);
    // Whether the last start went on from the save's journal.
    bool ContinuedChain() const { return continued_; }

    // Around MonthStep: the fields as the step will take them in, the
    // autosave option and the city before it; then the city after it.
    void BeginMonth(const PolicyFields& fields, std::uint8_t autoSaveOn, const TSity& city);
    Outcome EndMonth(const TSity& city);
    // From inside the step: the autosave, which has just drawn its key and
    // padding, holds `saved` (its count raised) and was put in place or not.
    // The month's line says so either way; the copy for its journal is
    // CopyForAutoSave.
    void MarkAutoSave(const TSity& saved, bool written);
    // From inside the step: the end of the game begins and is over (the
    // table and the record file draw between the two).
    void FinishBegins();
    void FinishEnds();
    // The journal that goes beside a save of `saved` (the state the save
    // holds, its count raised) at `savePath`: the journal so far with the
    // save's line, finished; a finished game's whole journal. Nothing when
    // no journal is kept.
    std::optional<std::string> CopyForSave(const TSity& saved, const std::filesystem::path& savePath) const;
    // The same beside the autosave of the step in play: the month so far,
    // cut at its autosave (after MarkAutoSave).
    std::optional<std::string> CopyForAutoSave() const;
    // A save of `saved` to `savePath` is in place: its line joins the journal.
    Outcome Saved(const TSity& saved, const std::filesystem::path& savePath);
    // The game is over (game_end.h says how): finished with its score,
    // died out or dismissed without one.
    Outcome Ended(journal::GameEnd how, std::optional<std::int32_t> score);
    // The journal is on the disk as it stands (the autosave, the end, a way out).
    Outcome SyncToDisk();
    // The program ends, or the player leaves the game: a journal still open
    // is finished as it stands (no end line), so that every byte of it
    // inflates, and it is on the disk.
    Outcome Close();

    // The journal as it stands, also at `path` (a finished game's beside its
    // record file): written whole or not at all.
    Outcome KeepCopy(const std::filesystem::path& path) const;

    // Whether lines still reach the file (false after a write failed, or
    // before a start).
    bool Writing() const { return writer_.IsOpen(); }
    // The month step in play or last played, as written down so far.
    const journal::MonthLine& Month() const { return month_; }
    const std::filesystem::path& Path() const { return writer_.Path(); }
    const std::string& Bytes() const { return writer_.Bytes(); }

private:
    class Recorder final : public RandomSource {
    public:
        explicit Recorder(Generator& generator) : generator_(generator) {}
        std::int32_t Random(std::int32_t n) override;
        void Reseed() override;
        Generator& generator_;
        journal::MonthLine* month_ = nullptr;  // the step being written down
    };

    Outcome Start(const std::filesystem::path& path, std::string_view earlier, const std::string& firstLine);
    // A journal of its own from `start` (this program's name filled in).
    Outcome StartFresh(const std::filesystem::path& path, journal::StartLine start);

    Recorder recorder_;
    std::string program_;
    journal::JournalWriter writer_;
    journal::MonthLine month_;
    std::int64_t step_ = 0;
    bool continued_ = false;
    int format_ = journal::FormatVersion;  // of the journal being written, whose start may be older
    std::string line_;
};

}  // namespace tg
