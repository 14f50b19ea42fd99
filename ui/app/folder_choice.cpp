/*
 * Settles which directory the game plays in: first the wanted folder, then, unless the current one
 * was asked for, the current folder as a fallback. The first that works is returned with its lock,
 * along with the problems met on the way.
 */
#include "ui/app/folder_choice.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

#include "ui/app/game_folder.h"
#include "ui/app/reason_text.h"

namespace tg::ui {

namespace fs = std::filesystem;

FolderChoice ChooseGameFolder(bool here, const fs::path& shipped) {
    FolderChoice choice;
    if (std::string missing = ShippedFilesProblem(shipped); !missing.empty())
        choice.Problems.push_back(std::move(missing));
    // This code stands for the current folder down to the end of the function, whether its path or
    // its access rights failed; the later change of directory has its own, so the fallback can
    // still test this one.
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    if (!ec && ::access(current.c_str(), R_OK | W_OK | X_OK) != 0) ec.assign(errno, std::generic_category());
    const std::string currentProblem = "Текущая папка " + (current.empty() ? "" : current.string() + " ") +
                                       "недоступна" + (ec ? ": " + ReasonText(ec) : std::string{});
    const fs::path wanted = here ? (ec ? fs::path{} : current) : DefaultGameFolder();
    if (wanted.empty()) {
        choice.Problems.push_back(here ? currentProblem : "Не удалось найти домашнюю папку, чтобы создать в ней папку игры.");
    } else {
        FolderSetup setup = PrepareGameFolder(shipped, wanted);
        // A busy folder ends the search without a fallback, and before the working directory is
        // changed.
        if (setup.Busy) {
            choice.Folder = wanted;
            choice.Busy = true;
            return choice;
        }
        std::error_code moved;
        if (setup.Usable) fs::current_path(wanted, moved);
        if (setup.Usable && !moved) {
            if (!setup.Problem.empty()) choice.Problems.push_back(setup.Problem);
            choice.Folder = wanted;
            choice.Lock = std::move(setup.Lock);
            return choice;
        }
        // Every path that gets past this block has added a problem, so the calls of back() below
        // never meet an empty list.
        choice.Problems.push_back(setup.Usable ? "Не удалось перейти в папку игры " + wanted.string() + ": " +
                                                     ReasonText(moved)
                                               : setup.Problem);
    }
    // With `here` the current folder has just been tried, so there is nothing else to fall back
    // on.
    if (!here && !ec) {
        FolderHold hold = HoldGameFolder(current);
        choice.Folder = current;
        choice.Busy = hold.Busy;
        if (choice.Busy) return choice;
        choice.Problems.back() += "\nИгра запущена в текущей папке " + current.string() +
                                  "; настройки, рекорды и сохранения будут храниться в ней.";
        if (!hold.Problem.empty()) choice.Problems.push_back(hold.Problem);
        choice.Lock = std::move(hold.Lock);
        return choice;
    }
    if (!here) choice.Problems.back() += "\n" + currentProblem + ".";
    choice.Problems.back() += "\nИгре негде хранить свои файлы: она не может быть запущена.";
    return choice;
}

}  // namespace tg::ui
