#include "storage/journal_replay.h"

#include <algorithm>

#include "sim/game_context.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/game_end.h"
#include "storage/journal_digest.h"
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
        // The game reseeds from the clock's time of day; a seed no clock reads
        // was chosen by hand.
        if (reseed->Seed >= MillisecondsPerDay) {
            Fail("draw " + std::to_string(next_ + 1) + " reseeds from " + std::to_string(reseed->Seed) +
                     ", which is no time of day in milliseconds",
                 Fault::ImplausibleSeed);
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
    Fault Kind() const { return kind_; }
    // Where the generator stands: after a month, where the next one starts.
    std::uint64_t State() const { return generator_.State(); }
    void Fail(std::string problem, Fault kind = Fault::Differs) {
        if (!problem_.empty()) return;
        problem_ = std::move(problem);
        kind_ = kind;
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
    Fault kind_ = Fault::Differs;
};

// What the game window does inside a step, without windows: the autosave's
// draws and count, the end of the game's draws, and the texts shown.
class ReplayHost final : public QuietHost {
public:
    ReplayHost(TSity& city, ReplaySource& source, const int& format) : city_(city), source_(source), format_(format) {}
    std::vector<std::string> Messages;
    std::vector<std::uint8_t> Help;
    std::optional<std::int32_t> Score;
    bool AutoSaved = false;       // the step in play made its autosave
    const MonthLine* Line = nullptr;
    // Whether every autosave's digest is looked at, or only a cut month's
    // (the one a load goes on from).
    bool CheckEveryAutoSave = false;

    // The state the last save or autosave holds. An autosave's is kept as the
    // city stood and made into what a load gives back only when it is asked for.
    bool HasSaved() const { return saved_.has_value(); }
    const TSity& Saved() {
        if (savedRaw_) saved_ = StateAsSaved(*saved_);
        savedRaw_ = false;
        return *saved_;
    }
    void KeepSaved(const TSity& city, bool raw) {
        saved_ = city;
        savedRaw_ = raw;
    }

    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        Messages.emplace_back(text);
        return QuietHost::ShowMessage(kind, text, yesNo);
    }
    void ShowHelpTopic(std::uint8_t topic) override { Help.push_back(topic); }
    void AutoSave() override {
        const std::int32_t count = city_.Chronicle.SaveCount;
        BuildSaveDraws(city_, source_);
        AutoSaved = true;
        if (!Line->AutoSave) {
            // A journal from before failed autosaves were marked: it counted them.
            KeepSaved(city_, true);
            if (Line->Partial) source_.Fail("the month was cut at an autosave the journal does not mark");
            return;
        }
        if (source_.Next() != Line->AutoSave->At) return source_.Fail("the autosave lies elsewhere in the draws");
        if (!Line->AutoSave->Written) {
            // Drawn, but never on the disk: not a save, and nothing to load.
            city_.Chronicle.SaveCount = count;
            return;
        }
        KeepSaved(city_, true);
        // Within a journal an autosave's state is the replay's own; what it
        // proves is what a load from it begins with: a cut month's.
        if ((CheckEveryAutoSave || Line->Partial) && MonthDigest(format_, Saved()) != Line->AutoSave->Digest)
            source_.Fail("the autosave holds another state");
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
    const int& format_;
    std::optional<TSity> saved_;
    bool savedRaw_ = false;
};

bool IsFreshGame(const TSity& start) {
    TSity fresh;
    fresh.CityName = start.CityName;
    EnterpriseNameList names;
    PolicyFields fields(fresh);
    InitNewGame(fresh, names, fields);
    return CompactStateDigest(fresh) == CompactStateDigest(start);
}

// Counts the draws that move the generator on (those of a range above 0).
class CountedDraws final : public RandomSource {
public:
    explicit CountedDraws(std::uint64_t seed) : generator_([] { return 0u; }, seed) {}
    std::int32_t Random(std::int32_t n) override {
        if (n > 0) ++Count;
        return generator_.Random(n);
    }
    void Reseed() override { generator_.Reseed(); }
    std::uint64_t State() const { return generator_.State(); }
    std::uint64_t Count = 0;

private:
    Generator generator_;
};

// Where a save between months leaves the generator, when `state` is such a
// place: a reseed from the clock, then the save's draws (its padding, key and
// offsets: their number depends on the padding drawn, never on the city).
bool LeftBySave(std::uint64_t state) {
    static const std::uint64_t mostDraws = [] {
        std::uint64_t most = 0;
        for (std::uint32_t seed = 0; seed < 4096; ++seed) {
            CountedDraws draws(seed);
            DrawForSave(draws);
            most = std::max(most, draws.Count);
        }
        return most + 64;  // room over the longest padding seen
    }();
    for (std::uint64_t draws = 0; draws <= mostDraws; ++draws) {
        const std::uint64_t seed = Generator::Rewound(state, draws);
        if (seed >= MillisecondsPerDay) continue;
        CountedDraws save(seed);
        DrawForSave(save);
        if (save.State() == state) return true;
    }
    return false;
}

// How much of a journal's states a replay looks at.
enum class Checks {
    WhereStatesLeave,  // saves, loads, the autosave a month was cut at, and the last month
    EveryMonth,        // and every month's own digest, to name where a difference began
};

// A month heard of later: once a state after it has been found to agree.
struct HeldMonth {
    const MonthLine* Line;
    TSity City;
    std::vector<std::string> Messages;
    std::vector<std::uint8_t> Help;
};

class Replay {
public:
    // Lines up to `told` (1-based) were told of already, by an earlier replay.
    Replay(const Journal& journal, ReplayObserver& observer, Checks checks, std::size_t told = 0)
        : journal_(journal), observer_(observer), checks_(checks), told_(told) {
        host_.CheckEveryAutoSave = checks == Checks::EveryMonth;
    }
    ReplayOutcome Run();
    // The lines the observer has been told of, and whether months it has
    // not been told of agreed as far as they were looked at.
    std::size_t Told() const { return told_; }
    bool Holds() const { return !held_.empty(); }
    // The replay stopped at something a state that differed since an earlier
    // month could cause (a draw, a digest, the end), not at the journal's form.
    bool StateDisagreed() const { return fromState_; }

private:
    bool Fail(std::string problem, Fault kind = Fault::Differs) {
        problem_ = std::move(problem);
        out_.Outcome.Kind = kind;
        return false;
    }
    bool FailFromState(std::string problem, Fault kind = Fault::Differs) {
        fromState_ = true;
        return Fail(std::move(problem), kind);
    }
    bool Start(const StartLine& line);
    bool PlayMonth(const MonthLine& line, bool last);
    bool Save(const SaveLine& line);
    bool Load(const LoadLine& line);
    bool End(const EndLine& line, bool last);
    bool TypeInputs(const Inputs& values);
    std::string FaultText() const;

    const Journal& journal_;
    ReplayObserver& observer_;
    const Checks checks_;
    ReplayOutcome out_;  // its Outcome's Line and Month: the line and the month step in play
    std::string problem_;  // what differs, in words
    int format_ = FormatVersion;
    std::size_t lastMonth_ = 0;  // the index of the journal's last month line
    // Where the month before left the generator; none after the start and a load.
    std::optional<std::uint64_t> chain_;
    bool fromState_ = false;
    // Months whose states no digest has yet proved (in order), and how many
    // lines the observer has heard of.
    std::vector<HeldMonth> held_;
    std::size_t told_ = 0;
    // Tells the observer of the months held: a state after them agreed.
    void TellHeld() {
        for (const HeldMonth& month : held_) observer_.Month(ReplayedMonth{*month.Line, month.City, month.Messages, month.Help});
        held_.clear();
        told_ = std::max(told_, out_.Outcome.Line);
    }
    // Whether this line is news to the observer.
    bool News() const { return out_.Outcome.Line > told_; }
    TSity city_;
    EnterpriseNameList names_;
    PolicyFields fields_{city_};
    std::uint8_t autoSaveOn_ = 0;
    ReplaySource source_;
    ReplayHost host_{city_, source_, format_};
    GameContext game_{city_, fields_, names_, autoSaveOn_, host_, source_};
    std::int64_t step_ = 0;
    bool cut_ = false;  // the last month was cut at its autosave: only a load may follow
};

bool Replay::Start(const StartLine& line) {
    city_ = line.State;
    format_ = line.Format;
    chain_.reset();
    if (StateDigest(city_) != line.Digest) return Fail("the starting state differs from its digest");
    if (line.From == StartLine::Kind::NewGame) {
        FillEnterpriseNames(names_, NameFill::NewGame);
        ShowPolicyInFields(fields_, city_, NewGameTaxLimit);
        out_.FromNewGame = IsFreshGame(city_);
    } else {
        FillEnterpriseNames(names_, NameFill::BeforeLoad);
        ShowLoadedPolicy(fields_, city_);
    }
    if (News()) observer_.Started(line);
    told_ = std::max(told_, out_.Outcome.Line);
    return true;
}

bool Replay::TypeInputs(const Inputs& values) {
    for (int f = 1; f <= SpinFieldCount; ++f) {
        SpinField& field = fields_.Field(f);
        const std::int32_t value = values[static_cast<std::size_t>(f - 1)];
        // Typing what a field holds already changes nothing: its text is the
        // decimal of its value, whether typed here or set by the step.
        if (field.Value() == value) continue;
        if (!field.Type(std::to_string(value))) return Fail("input " + std::to_string(f) + " is more than a field can hold");
    }
    return true;
}

bool Replay::PlayMonth(const MonthLine& line, bool last) {
    out_.Outcome.Month = line.Step;
    out_.FaultYear = 0;
    out_.FaultMonth = 0;
    if (line.Step != step_ + 1) return Fail("the month's number does not follow the one before");
    if (host_.Score || !CanPlayMonth(city_))
        return FailFromState("a month is played after the game was over", Fault::PastTheEnd);
    if (chain_ && line.Rng != *chain_ && !LeftBySave(line.Rng))
        return Fail("the generator starts the month at " + std::to_string(line.Rng) +
                        ", not where the month before left it (" + std::to_string(*chain_) + ") nor where a save does",
                    Fault::BrokenChain);
    if (!TypeInputs(line.Values)) return false;
    city_.Chronicle.PlayMinutes = line.Minutes;
    city_.Chronicle.SaveCount = line.Saves;
    autoSaveOn_ = line.AutoSaveOn;
    host_.Clear();
    host_.Line = &line;
    source_.Begin(line);
    MonthStep(game_);
    out_.FaultYear = city_.Year;
    out_.FaultMonth = city_.Month;
    if (!source_.Problem().empty()) {
        // A seed is what it is; every other fault of a step may come of its state.
        if (source_.Kind() == Fault::ImplausibleSeed) return Fail(source_.Problem(), source_.Kind());
        return FailFromState(source_.Problem(), source_.Kind());
    }
    if (line.Partial) {
        if (!line.AutoSave || !host_.AutoSaved) return FailFromState("the month was cut at an autosave that did not happen");
        // The line in play is 1-based: at its index lies the next.
        if (!last && !std::holds_alternative<LoadLine>(journal_.Lines[out_.Outcome.Line]))
            return Fail("a month cut at its autosave is followed by something else than a load");
        cut_ = true;
        host_.Score.reset();  // the end, if it came after the cut, never happened
        step_ = line.Step;
        if (News()) TellHeld();  // its autosave's state agreed
        return true;
    }
    if (!source_.AllTaken()) return FailFromState("the journal holds draws the step did not make");
    if (line.AutoSave && !host_.AutoSaved) return FailFromState("the journal marks an autosave the step did not make");
    const bool checked = checks_ == Checks::EveryMonth || out_.Outcome.Line == lastMonth_ + 1;
    if (checked && MonthDigest(format_, city_) != line.Digest)
        return FailFromState("the state after the step differs from the journal's");
    chain_ = source_.State();
    step_ = line.Step;
    ++out_.Months;
    if (!News()) return true;
    if (checked || observer_.TakesUnprovenMonths()) {
        TellHeld();
        observer_.Month(ReplayedMonth{line, city_, host_.Messages, host_.Help});
    } else {
        held_.push_back(HeldMonth{&line, city_, host_.Messages, host_.Help});
    }
    return true;
}

bool Replay::Save(const SaveLine& line) {
    if (cut_) return Fail("a save follows a month cut at its autosave");
    city_.Chronicle.PlayMinutes = line.Minutes;
    city_.Chronicle.SaveCount = line.Saves;
    host_.KeepSaved(StateAsSaved(city_), false);
    if (StateDigest(host_.Saved()) != line.Digest) return FailFromState("the saved state differs from the journal's");
    if (News()) TellHeld();
    return true;
}

bool Replay::Load(const LoadLine& line) {
    if (!host_.HasSaved()) return Fail("a load with no save before it");
    city_ = host_.Saved();
    cut_ = false;
    FillEnterpriseNames(names_, NameFill::BeforeLoad);
    ShowLoadedPolicy(fields_, city_);
    if (StateDigest(city_) != line.Digest) return FailFromState("the loaded state differs from the journal's");
    // The game goes on with its generator as it stands, which the journal does not tell.
    chain_.reset();
    // The January autosave of the step that ended the game is a save like any
    // other, but a game goes on from none of its end.
    if (GameIsOver(city_)) return FailFromState("the load starts where the game was over", Fault::PastTheEnd);
    if (!News()) return true;
    TellHeld();
    observer_.Loaded(line, city_);
    return true;
}

bool Replay::End(const EndLine& line, bool last) {
    if (!last) return Fail("lines follow the end of the game", Fault::PastTheEnd);
    if (cut_) return Fail("the game ends in a month cut at its autosave");
    // The one way the game names its end, and the score it gave.
    const auto end = EndOf(city_, host_.Score.has_value());
    if (!end || line.How != *end || line.Score != host_.Score) return FailFromState("the game did not end as the journal says");
    out_.End = line;
    if (!News()) return true;
    TellHeld();
    observer_.Ended(line);
    return true;
}

// Where the fault lies and what it is, as the simulator prints it.
std::string Replay::FaultText() const {
    const Outcome& fault = out_.Outcome;
    if (fault.Month > 0) {
        std::string text = "month " + std::to_string(fault.Month);
        if (out_.FaultYear != 0) text += " (" + std::to_string(out_.FaultMonth) + "." + std::to_string(out_.FaultYear) + ")";
        return text + ": " + problem_;
    }
    // A line that does not read is named by its line already.
    if (fault.Kind == Fault::BadLine) return problem_;
    return "line " + std::to_string(fault.Line) + ": " + problem_;
}

ReplayOutcome Replay::Run() {
    const auto& lines = journal_.Lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (std::holds_alternative<MonthLine>(lines[i])) lastMonth_ = i;
    bool ok = !lines.empty();
    for (std::size_t i = 0; ok && i < lines.size(); ++i) {
        out_.Outcome.Line = i + 1;
        if (!observer_.GoOn()) {
            out_.Outcome.Month = out_.FaultYear = out_.FaultMonth = 0;
            ok = Fail("the replay was stopped before this line", Fault::Stopped);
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
    if ((ok || lines.empty()) && !journal_.Outcome) {
        // Everything read agreed, but the journal does not read to its end:
        // its own fault, in the month that would have come next.
        out_.Outcome = journal_.Outcome;
        out_.Outcome.Month = lines.empty() ? 0 : step_ + 1;
        out_.FaultYear = out_.FaultMonth = 0;
        problem_ = journal_.Outcome.Text;
        ok = false;
    }
    if (lines.empty() && out_.Outcome.Kind == Fault::None) {
        out_.Outcome.Line = 1;
        ok = Fail("the journal has no lines", Fault::Damaged);
    }
    if (ok) out_.Outcome = Outcome{};
    else out_.Outcome.Text = FaultText();
    out_.Final = city_;
    return out_;
}

}  // namespace

ReplayOutcome ReplayJournal(const Journal& journal, ReplayObserver& observer) {
    Replay replay(journal, observer, Checks::WhereStatesLeave);
    ReplayOutcome outcome = replay.Run();
    if (outcome.Outcome || outcome.Outcome.Kind == Fault::Stopped || (!replay.StateDisagreed() && !replay.Holds()))
        return outcome;
    // A state that differs began in some month before: played again with
    // every month's digest looked at, the first that differs is named (and
    // the months before it are told of).
    return Replay(journal, observer, Checks::EveryMonth, replay.Told()).Run();
}

}  // namespace tg::journal
