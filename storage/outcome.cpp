/*
 * Carries a system error from the failing call to the player's message. FileProblem stores the
 * errno in an outcome, and FileProblemReason later picks the words by the outcome's kind, asking
 * SystemErrorReason wherever the errno decides.
 */
#include "storage/outcome.h"

#include <cerrno>

namespace tg {

Outcome FileProblem(Fault kind, const std::filesystem::path& path, int errorNumber) {
    Outcome outcome;
    outcome.Kind = kind;
    outcome.Path = path;
    // With 0 the error keeps its default state, which tests as false.
    if (errorNumber != 0) outcome.Error = {errorNumber, std::generic_category()};
    return outcome;
}

std::string SystemErrorReason(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR: return "нет такого файла";
        case EACCES:
        case EPERM: return "нет доступа";
        case EISDIR: return "это папка, а не файл";
        case EIO: return "ошибка ввода-вывода";
        case ENOSPC:
        case EDQUOT: return "нет места на диске";
        case EROFS: return "диск доступен только для чтения";
        case EMFILE:
        case ENFILE: return "открыто слишком много файлов";
        case ELOOP: return "слишком много символических ссылок";
        case ENAMETOOLONG: return "слишком длинное имя файла";
        // An errno without Russian words here gets the standard library's own text.
        default: return std::generic_category().message(errorNumber);
    }
}

std::string FileProblemReason(const Outcome& outcome) {
    switch (outcome.Kind) {
        case Fault::Missing: return SystemErrorReason(ENOENT);
        case Fault::Busy: return "его сейчас использует другая программа";
        case Fault::NotRegular:
            // The kind alone does not tell a folder from a pipe or a device; the stored errno
            // does.
            if (outcome.Error.value() == EISDIR) return SystemErrorReason(EISDIR);
            return "это не обычный файл";
        case Fault::OpenFailed:
        case Fault::ReadFailed:
        case Fault::WriteFailed: return SystemErrorReason(outcome.Error.value());
        default: return {};  // done, or a fault of what the file holds
    }
}

}  // namespace tg
