/*
 * Words the Russian messages about a game's journal as strings for the caller to show. Three take
 * an Outcome and join its file name with the reason from FileProblemReason; two are fixed, and the
 * last tells from a replay's result where the chronicle is cut.
 */
#include "ui/app/journal_problems.h"

namespace tg::ui {

namespace {

// Drops the folders, so the player reads just the last part of the path.
std::string FileName(const Outcome& outcome) { return outcome.Path.filename().string(); }

}  // namespace

std::string JournalProblemText(const Outcome& outcome) {
    return "Не удалось записать журнал игры «" + FileName(outcome) + "»: " + FileProblemReason(outcome) +
           ". Игра продолжается: журнал хранится в памяти и будет записан целиком, как только запись снова удастся.";
}

std::string JournalCopyProblemText(const Outcome& outcome) {
    return "Игра сохранена, но журнал «" + FileName(outcome) + "» рядом с сохранением записать не удалось: " +
           FileProblemReason(outcome) + ". Игра, загруженная из этого сохранения, начнёт новый журнал.";
}

std::string JournalNotKeptText() {
    return "Журнал этой игры не сохранился полностью: летопись начнётся с этого месяца, и в зал славы эту игру "
           "отправить нельзя.";
}

std::string FinishedJournalProblemText(const Outcome& outcome) {
    return "Не удалось записать журнал законченной игры «" + FileName(outcome) + "»: " + FileProblemReason(outcome) +
           ". Журнал этой игры остаётся в «" + std::string(journal::LiveName) + "» до начала следующей.";
}

std::string ChronicleUnavailableText() {
    return "Летопись этой игры недоступна: её журнал не удалось записать.";
}

std::string ChronicleCutText(const journal::ReplayOutcome& replay) {
    std::string where = "с " + std::to_string(replay.Outcome.Month) + "-го месяца игры";
    // A zero FaultYear leaves the date out. Month 14, FaultMonth 2 and FaultYear 1995 give «с
    // 14-го месяца игры (2.1995)».
    if (replay.FaultYear != 0) where += " (" + std::to_string(replay.FaultMonth) + "." + std::to_string(replay.FaultYear) + ")";
    return "Журнал игры расходится с игрой " + where + ". Летопись показывает месяцы до этого места.";
}

}  // namespace tg::ui
