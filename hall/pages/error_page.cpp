/*
 * Builds the page for a request that failed: the status picks a heading, used both on the page and
 * at the start of its title, and the caller's message, the code and a link to the hall's table
 * follow.
 */
#include "hall/pages/html.h"
#include "hall/pages/pages.h"

namespace tg::hall {

namespace {

html::Literal Heading(int status) {
    switch (status) {
        case 400: return "Неверный запрос";
        case 404: return "Такой страницы нет";
        case 405: return "Так сюда не обращаются";
        case 413: return "Слишком большой запрос";
        case 429: return "Слишком часто";
        case 503: return "Зал славы сейчас недоступен";
        // Codes without a case share two headings: 502 reads as a server error, 403 as a general
        // failure.
        default: return status >= 500 ? html::Literal("Ошибка на сервере") : html::Literal("Не получилось");
    }
}

}  // namespace

std::string ErrorPageHtml(int status, std::string_view message) {
    html::Html body;
    body.Raw("<h1>").Raw(Heading(status)).Raw("</h1>\n<p class=\"problem\">")
        .Text(message)
        .Raw("</p>\n<p class=\"status\">Код ответа: ")
        .Number(status)
        .Raw("</p>\n<p class=\"status\"><a href=\"/\">← К таблице зала славы</a></p>\n");
    return html::PageFrame(std::string(Heading(status).View()) + " — Тихоград, Зал славы", body, html::Frame::Inner);
}

}  // namespace tg::hall
