#include "storage/journal_replay.h"

#include "sim/game_context.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/game_journal.h"
#include "storage/saved_game.h"
#include "storage/state_digest.h"

namespace tg::journal {

namespace {

// Gives the month step the journal's draws, each checked against the game's
// generator. A step cannot be stopped halfway, so a difference is kept and
// the step goes on with the generator's own numbers.
class ReplaySource final : public RandomSource {
public:
    void Begin(const MonthLine& line) {
        line_ = &line;
        next_ = 0;
        pastRecord_ = false;
        generator_.Seed(line.Rng);
    }
    std::int32_t Random(std::int32_t n) override {
        if (Exhausted()) return generator_.Random(n);
        const auto* draw = std::get_if<Draw>(&line_->Draws[next_]);
        if (!draw) {
            Fail("the step draws where the journal has a reseed");
            return generator_.Random(n);
        }
        if (draw->Range != n) {
            Fail("the step draws Random(" + std::to_string(n) + ") where the journal has Random(" +
                 std::to_string(draw->Range) + ")");
            return generator_.Random(n);
        }
        return Take(*draw);
    }
    void Reseed() override {
        if (Exhausted()) return generator_.Seed(0);
        const auto* reseed = std::get_if<journal::Reseed>(&line_->Draws[next_]);
        if (!reseed) {
            Fail("the step reseeds where the journal has a draw");
            return generator_.Seed(0);
        }
        ++next_;
        generator_.Seed(reseed->Seed);
    }
    // The draws a step made outside the game's rules (the end of the game's
    // files), up to `last`: checked against the generator all the same.
    void TakeThrough(std::size_t last) {
        while (next_ < last && problem_.empty()) {
            if (const auto* draw = std::get_if<Draw>(&line_->Draws[next_])) Take(*draw);
            else Reseed();
        }
    }
    // After the autosave of a month cut there, the step runs on without a record.
    void RunOnPastRecord() { pastRecord_ = true; }
    bool PastRecord() const { return pastRecord_; }
    std::size_t Next() const { return next_; }
    bool AllTaken() const { return next_ == line_->Draws.size(); }
    const std::string& Problem() const { return problem_; }
    void Fail(std::string problem) {
        if (problem_.empty()) problem_ = std::move(problem);
    }

private:
    bool Exhausted() {
        if (!problem_.empty()) return true;
        if (next_ < line_->Draws.size()) return false;
        if (!pastRecord_) Fail("the step draws more than the journal holds");
        return true;
    }
    std::int32_t Take(const Draw& draw) {
        const std::int32_t r = generator_.Random(draw.Range);
        if (r != draw.Result)
            Fail("draw " + std::to_string(next_ + 1) + " is " + std::to_string(draw.Result) +
                 " in the journal but " + std::to_string(r) + " from the generator");
        ++next_;
        return r;
    }
    Generator generator_{[] { return 0u; }, 0};
    const MonthLine* line_ = nullptr;
    std::size_t next_ = 0;
    bool pastRecord_ = false;
    std::string problem_;
};

// What the game window does inside a step, without windows: the autosave's
// draws and count, the end of the game's draws, and the texts shown.
class ReplayHost final : public QuietHost {
public:
    ReplayHost(TSity& city, ReplaySource& source) : city_(city), source_(source) {}
    std::vector<std::string> Messages;
    std::vector<std::uint8_t> Help;
    std::optional<std::int32_t> Score;
    std::optional<TSity> Saved;  // the state the last save or autosave holds
    bool AutoSaved = false;       // the step in play made its autosave
    const MonthLine* Line = nullptr;

    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        Messages.emplace_back(text);
        return QuietHost::ShowMessage(kind, text, yesNo);
    }
    void ShowHelpTopic(std::uint8_t topic) override { Help.push_back(topic); }
    void AutoSave() override {
        const std::int32_t count = city_.Chronicle.SaveCount;
        BuildSave(city_, source_);
        AutoSaved = true;
        if (!Line->AutoSave) {
            // A journal from before failed autosaves were marked: it counted them.
            Saved = StateAsSaved(city_);
            if (Line->Partial) source_.Fail("the month was cut at an autosave the journal does not mark");
            return;
        }
        if (source_.Next() != Line->AutoSave->At) return source_.Fail("the autosave lies elsewhere in the draws");
        if (!Line->AutoSave->Written) {
            // Drawn, but never on the disk: not a save, and nothing to load.
            city_.Chronicle.SaveCount = count;
            return;
        }
        Saved = StateAsSaved(city_);
        if (StateDigest(*Saved) != Line->AutoSave->Digest) source_.Fail("the autosave holds another state");
        if (Line->Partial) source_.RunOnPastRecord();
    }
    void FinishGame(std::int32_t score) override {
        Score = score;
        // A month cut at its autosave holds nothing of what came after it.
        if (Line->Partial && source_.PastRecord()) return;
        if (!Line->Finish) return source_.Fail("the game ends where the journal does not say so");
        if (source_.Next() != Line->Finish->first) return source_.Fail("the end of the game lies elsewhere in the draws");
        source_.TakeThrough(Line->Finish->second);
    }
    void Clear() {
        Messages.clear();
        Help.clear();
        AutoSaved = false;
    }

private:
    TSity& city_;
    ReplaySource& source_;
};

bool IsFreshGame(const TSity& start) {
    TSity fresh;
    fresh.CityName = start.CityName;
    EnterpriseNameList names;
    PolicyFields fields(fresh);
    InitNewGame(fresh, names, fields);
    return StateDigest(fresh) == StateDigest(start);
}

class Replay {
public:
    Replay(const Journal& journal, ReplayObserver& observer) : journal_(journal), observer_(observer) {}
    ReplayOutcome Run();

private:
    bool Fail(std::string problem, ReplayFault kind = ReplayFault::Other) {
        out_.Problem = std::move(problem);
        out_.Kind = kind;
        return false;
    }
    bool Start(const StartLine& line);
    bool PlayMonth(const MonthLine& line, bool last);
    bool Save(const SaveLine& line);
    bool Load(const LoadLine& line);
    bool End(const EndLine& line, bool last);
    bool TypeInputs(const Inputs& values);

    const Journal& journal_;
    ReplayObserver& observer_;
    ReplayOutcome out_;
    TSity city_;
    EnterpriseNameList names_;
    PolicyFields fields_{city_};
    std::uint8_t autoSaveOn_ = 0;
    ReplaySource source_;
    ReplayHost host_{city_, source_};
    GameContext game_{city_, fields_, names_, autoSaveOn_, host_, source_};
    std::int64_t step_ = 0;
    bool cut_ = false;  // the last month was cut at its autosave: only a load may follow
};

bool Replay::Start(const StartLine& line) {
    city_ = line.State;
    if (StateDigest(city_) != line.Digest) return Fail("the starting state differs from its digest");
    if (line.From == StartLine::Kind::NewGame) {
        FillEnterpriseNames(names_, NameFill::NewGame);
        ShowPolicyInFields(fields_, city_, NewGameTaxLimit);
        out_.FromNewGame = IsFreshGame(city_);
    } else {
        FillEnterpriseNames(names_, NameFill::BeforeLoad);
        ShowLoadedPolicy(fields_, city_);
    }
    observer_.Started(line);
    return true;
}

bool Replay::TypeInputs(const Inputs& values) {
    for (int f = 1; f <= SpinFieldCount; ++f)
        if (!fields_.Field(f).Type(std::to_string(values[static_cast<std::size_t>(f - 1)])))
            return Fail("input " + std::to_string(f) + " is more than a field can hold");
    return true;
}

bool Replay::PlayMonth(const MonthLine& line, bool last) {
    out_.Step = line.Step;
    out_.Year = 0;
    out_.Month = 0;
    if (line.Step != step_ + 1) return Fail("the month's number does not follow the one before");
    if (host_.Score || !CanPlayMonth(city_))
        return Fail("a month is played after the game was over", ReplayFault::PastTheEnd);
    if (!TypeInputs(line.Values)) return false;
    city_.Chronicle.PlayMinutes = line.Minutes;
    city_.Chronicle.SaveCount = line.Saves;
    autoSaveOn_ = line.AutoSaveOn;
    host_.Clear();
    host_.Line = &line;
    source_.Begin(line);
    MonthStep(game_);
    out_.Year = city_.Year;
    out_.Month = city_.Month;
    if (!source_.Problem().empty()) return Fail(source_.Problem());
    if (line.Partial) {
        if (!line.AutoSave || !host_.AutoSaved) return Fail("the month was cut at an autosave that did not happen");
        if (!last && !std::holds_alternative<LoadLine>(journal_.Lines[out_.Line])) // out_.Line is 1-based: the next
            return Fail("a month cut at its autosave is followed by something else than a load");
        cut_ = true;
        host_.Score.reset();  // the end, if it came after the cut, never happened
        step_ = line.Step;
        return true;
    }
    if (!source_.AllTaken()) return Fail("the journal holds draws the step did not make");
    if (line.AutoSave && !host_.AutoSaved) return Fail("the journal marks an autosave the step did not make");
    if (StateDigest(city_) != line.Digest) return Fail("the state after the step differs from the journal's");
    step_ = line.Step;
    ++out_.Months;
    observer_.Month(ReplayedMonth{line, city_, host_.Messages, host_.Help});
    return true;
}

bool Replay::Save(const SaveLine& line) {
    if (cut_) return Fail("a save follows a month cut at its autosave");
    city_.Chronicle.PlayMinutes = line.Minutes;
    city_.Chronicle.SaveCount = line.Saves;
    host_.Saved = StateAsSaved(city_);
    if (StateDigest(*host_.Saved) != line.Digest) return Fail("the saved state differs from the journal's");
    return true;
}

bool Replay::Load(const LoadLine& line) {
    if (!host_.Saved) return Fail("a load with no save before it");
    city_ = *host_.Saved;
    cut_ = false;
    FillEnterpriseNames(names_, NameFill::BeforeLoad);
    ShowLoadedPolicy(fields_, city_);
    if (StateDigest(city_) != line.Digest) return Fail("the loaded state differs from the journal's");
    // The January autosave of the step that ended the game is a save like any
    // other, but a game goes on from none of its end.
    if (GameIsOver(city_)) return Fail("the load starts where the game was over", ReplayFault::PastTheEnd);
    observer_.Loaded(line, city_);
    return true;
}

bool Replay::End(const EndLine& line, bool last) {
    if (!last) return Fail("lines follow the end of the game", ReplayFault::PastTheEnd);
    if (cut_) return Fail("the game ends in a month cut at its autosave");
    // The one way the game names its end, and the score it gave.
    const auto end = JournalEndOf(city_, host_.Score.has_value());
    if (!end || line.How != *end || line.Score != host_.Score) return Fail("the game did not end as the journal says");
    out_.End = line;
    observer_.Ended(line);
    return true;
}

ReplayOutcome Replay::Run() {
    const auto& lines = journal_.Lines;
    bool ok = !lines.empty();
    for (std::size_t i = 0; ok && i < lines.size(); ++i) {
        out_.Line = i + 1;
        if (!observer_.GoOn()) {
            out_.Stopped = true;
            out_.Step = out_.Year = out_.Month = 0;
            ok = Fail("the replay was stopped before this line");
            break;
        }
        const bool last = i + 1 == lines.size();
        ok = std::visit(
            [&](const auto& line) {
                using T = std::decay_t<decltype(line)>;
                if constexpr (std::is_same_v<T, StartLine>) return Start(line);
                else if constexpr (std::is_same_v<T, MonthLine>) return PlayMonth(line, last);
                else if constexpr (std::is_same_v<T, SaveLine>) return Save(line);
                else if constexpr (std::is_same_v<T, LoadLine>) return Load(line);
                else return End(line, last);
            },
            lines[i]);
    }
    if ((ok || lines.empty()) && !journal_.Fault.empty()) {
        // Everything read agreed, but the journal does not read to its end.
        out_.Line = journal_.FaultLine;
        out_.Step = lines.empty() ? 0 : step_ + 1;
        out_.Year = out_.Month = 0;
        ok = Fail(journal_.Fault);
    }
    if (lines.empty() && out_.Problem.empty()) {
        out_.Line = 1;
        Fail("the journal has no lines");
    }
    out_.Agrees = ok;
    if (ok) out_.Step = 0, out_.Line = 0;
    out_.Final = city_;
    return out_;
}

}  // namespace

ReplayOutcome ReplayJournal(const Journal& journal, ReplayObserver& observer) {
    return Replay(journal, observer).Run();
}

std::string ReplayProblemText(const ReplayOutcome& outcome) {
    if (outcome.Agrees) return {};
    std::string text;
    if (outcome.Step > 0) {
        text = "month " + std::to_string(outcome.Step);
        if (outcome.Year != 0) text += " (" + std::to_string(outcome.Month) + "." + std::to_string(outcome.Year) + ")";
    } else if (outcome.Problem.starts_with("line ")) {
        return outcome.Problem;  // the reader's fault names its line already
    } else {
        text = "line " + std::to_string(outcome.Line);
    }
    return text + ": " + outcome.Problem;
}

}  // namespace tg::journal
