// A host for tests: records every call in order and answers message boxes
// from a script (OK when the script is empty).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sim/game_host.h"
#include "sim/random.h"

namespace tg::test {

// Calls keeps the order across all kinds of call, while the other fields keep the details or the
// resulting state of each kind. Every override adds its label to Calls, so a new one should do the
// same or the order has a gap.
class RecordingHost : public GameHost {
public:
    struct Box {
        BoxKind Kind;
        std::string Text;
        bool YesNo;
    };

    std::vector<std::string> Calls;  // "message", "help 7", "stop", "resume", ...
    std::vector<Box> Boxes;
    std::vector<int> HelpTopics;
    std::deque<Answer> Answers;      // answers for the coming boxes
    bool Checked = false;            // the auto-turn check box
    bool Enabled = true;
    bool TimerRunning = false;
    int AutoSaves = 0;
    int Repaints = 0;
    int Beeps = 0;
    // No stage yet: a std::uint8_t can never give -1, so picture 0 stays distinct from none.
    int StagePicture = -1;
    bool MinuteTimerStopped = false;
    std::vector<std::int32_t> FinishedScores;
    std::function<void()> OnAutoSave;

    // With no scripted answer a yes/no box gets Yes and any other box Ok. A scripted answer is
    // returned as it is, without a check that it suits the box. The text is copied, as a view need
    // not outlive the call.
    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        Boxes.push_back({kind, std::string(text), yesNo});
        Calls.push_back("message");
        if (Answers.empty()) return yesNo ? Answer::Yes : Answer::Ok;
        const Answer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void ShowHelpTopic(std::uint8_t topic) override {
        HelpTopics.push_back(topic);
        Calls.push_back("help " + std::to_string(topic));
    }
    void StopAutoTurn() override { TimerRunning = false; Calls.push_back("stop"); }
    // Resuming follows the check box: after UncheckAutoTurn the timer stays stopped, though
    // "resume" is still recorded.
    void ResumeAutoTurn() override { TimerRunning = Checked; Calls.push_back("resume"); }
    void UncheckAutoTurn() override { Checked = false; TimerRunning = false; Calls.push_back("uncheck"); }
    void DisableAutoTurn() override { Enabled = false; Calls.push_back("disable"); }
    void SetStagePicture(std::uint8_t stage) override {
        StagePicture = stage;
        Calls.push_back("picture " + std::to_string(stage));
    }
    void AutoSave() override {
        ++AutoSaves;
        Calls.push_back("autosave");
        // Runs after the save is counted and logged, so the hook already sees it in AutoSaves and
        // Calls.
        if (OnAutoSave) OnAutoSave();
    }
    void RequestFullRepaint() override { ++Repaints; Calls.push_back("repaint"); }
    void StopMinuteTimer() override { MinuteTimerStopped = true; Calls.push_back("stop minutes"); }
    void FinishGame(std::int32_t score) override {
        FinishedScores.push_back(score);
        Calls.push_back("finish " + std::to_string(score));
    }
    void Beep() override { ++Beeps; Calls.push_back("beep"); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& b : Boxes) t.push_back(b.Text);
        return t;
    }
};

// A generator that returns scripted draws (then 0) and counts reseeds.
class ScriptedRandom : public RandomSource {
public:
    // Values are handed out unchanged, not reduced to the range of n: with {4} in the script,
    // Random(6) gives 4 and the next Random(6) gives 0, leaving (6, 4) and (6, 0) in Draws.
    std::deque<std::int32_t> Script;
    std::vector<std::pair<std::int32_t, std::int32_t>> Draws;  // (n, result)
    int Reseeds = 0;
    // Not owned: point it at a host's Calls, which must outlive the draws. Only n is logged there;
    // the result is in Draws.
    std::vector<std::string>* Log = nullptr;  // interleaves draws with a host's calls
    std::int32_t Random(std::int32_t n) override {
        std::int32_t r = 0;
        if (!Script.empty()) { r = Script.front(); Script.pop_front(); }
        Draws.emplace_back(n, r);
        if (Log) Log->push_back("draw " + std::to_string(n));
        return r;
    }
    // Leaves the script alone, so the next draw goes on where the last one stopped.
    void Reseed() override {
        ++Reseeds;
        if (Log) Log->push_back("reseed");
    }
};

}  // namespace tg::test
