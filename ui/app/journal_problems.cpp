#include "ui/app/journal_problems.h"

namespace tg::ui {

namespace {

std::string FileName(const FileOutcome& outcome) { return outcome.Path.filename().string(); }

}  // namespace

std::string JournalProblemText(const FileOutcome& outcome) {
    return "Не удалось записать журнал игры «" + FileName(outcome) + "»: " + FileProblemReason(outcome) +
           ". Игра продолжается, но её летопись дальше не записывается.";
}

std::string JournalCopyProblemText(const FileOutcome& outcome) {
    return "Игра сохранена, но журнал «" + FileName(outcome) + "» рядом с сохранением записать не удалось: " +
           FileProblemReason(outcome) + ". Игра, загруженная из этого сохранения, начнёт новый журнал.";
}

}  // namespace tg::ui
