#include "ui/app/reason_text.h"

#include <cerrno>

namespace tg::ui {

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
        case ENOSPC: return "нет места на диске";
        case EDQUOT: return "превышена дисковая квота";
        case EROFS: return "диск только для чтения";
        case ELOOP: return "слишком много символических ссылок";
        case ENAMETOOLONG: return "слишком длинное имя";
        case EIO: return "ошибка ввода-вывода";
        default: return error.message();
    }
}

}  // namespace tg::ui
