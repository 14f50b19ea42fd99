#include "ui/app/reason_text.h"

#include <cerrno>

#include "storage/outcome.h"

namespace tg::ui {

// Start-up speaks of folders as well as files, so a few reasons get words of
// their own; every other one comes from storage's one table.
std::string ReasonText(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return error.message();
    switch (error.value()) {
        case EACCES:
        case EPERM: return "нет прав доступа";
        case ENOENT: return "нет такого файла или папки";
        case ENOTDIR: return "часть пути — не папка";
        case EISDIR: return "это папка";
        case EEXIST: return "уже есть файл с таким именем";
        case EDQUOT: return "превышена дисковая квота";
        case EROFS: return "диск только для чтения";
        case ENAMETOOLONG: return "слишком длинное имя";
        default: return SystemErrorReason(error.value());
    }
}

}  // namespace tg::ui
