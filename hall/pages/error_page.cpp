#include "hall/pages/html.h"
#include "hall/pages/pages.h"

namespace tg::hall {

std::string ErrorPageHtml(int status, std::string_view message) {
    html::Html body;
    body.Raw("<h1>").Raw(status == 404 ? html::Literal("Такой страницы нет") : html::Literal("Не получилось"))
        .Raw("</h1>\n<p class=\"problem\">")
        .Text(message)
        .Raw("</p>\n<p class=\"status\">Код ответа: ")
        .Number(status)
        .Raw("</p>\n<p><a href=\"/\">← К таблице зала славы</a></p>\n");
    return html::PageFrame(status == 404 ? "Страница не найдена — Тихоград, Зал славы" : "Ошибка — Тихоград, Зал славы",
                           body, html::Frame::Inner);
}

}  // namespace tg::hall
