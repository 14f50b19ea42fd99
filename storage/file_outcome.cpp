/*
 * Builds file outcomes and words them in Russian for the player. The state is looked at first; the
 * errno decides the words for failed opens, reads and writes, and tells a folder from other things
 * that are not regular files.
 */
#include "storage/file_outcome.h"

#include <cerrno>

namespace tg {

FileOutcome FileProblem(FileOutcome::Status state, const std::filesystem::path& path, int errorNumber) {
    FileOutcome outcome;
    outcome.State = state;
    outcome.Path = path;
    // With 0 the error code stays empty and its value reads as 0, which FileProblemReason takes as
    // "not a folder" for NotRegular.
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
        // Any other errno gets the standard library's own message, which need not be Russian.
        default: return std::generic_category().message(errorNumber);
    }
}

std::string FileProblemReason(const FileOutcome& outcome) {
    switch (outcome.State) {
        case FileOutcome::Status::Done:
        case FileOutcome::Status::Damaged: return {};
        // The stored errno is not consulted here, so a Missing outcome without one still gets its
        // words.
        case FileOutcome::Status::Missing: return SystemErrorReason(ENOENT);
        case FileOutcome::Status::Busy: return "его сейчас использует другая программа";
        case FileOutcome::Status::NotRegular:
            if (outcome.Error.value() == EISDIR) return SystemErrorReason(EISDIR);
            return "это не обычный файл";
        case FileOutcome::Status::OpenFailed:
        case FileOutcome::Status::ReadFailed:
        // These go on to the errno's words: OpenFailed with EACCES gives "нет доступа".
        case FileOutcome::Status::WriteFailed: break;
    }
    return SystemErrorReason(outcome.Error.value());
}

}  // namespace tg
