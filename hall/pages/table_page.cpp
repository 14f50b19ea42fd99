/*
 * Renders one page of the hall's table from a TableView that the caller has already filled.
 * TablePageHtml drives the rest: it counts the pages, writes the order links, then the table or a
 * note that the page is empty, then the paging links, and passes the result to PageFrame. The
 * helpers append to the same Html, so the sequence of calls is the layout of the page. Nothing is
 * sorted or cut here: Rows appear as given. OrderParameter and OrderOfParameter turn orders into
 * address words and back.
 */
#include <algorithm>
#include <string>

#include "hall/pages/html.h"
#include "hall/pages/page_parts.h"
#include "hall/pages/pages.h"

namespace tg::hall {

namespace {

using html::Html;

std::int64_t PageCount(const TableView& view) {
    // A page size below 1 counts as 1, which keeps the division below from dividing by zero.
    const std::int64_t size = std::max<std::int64_t>(1, view.PageSize);
    // Rounds up: 101 entries at 50 a page give 150 / 50 = 3 pages, and 100 give 149 / 50 = 2. An
    // empty hall still has one page.
    return std::max<std::int64_t>(1, (view.Total + size - 1) / size);
}

// Both the links offered and the words accepted from an address come from this list, so a new
// order must be added here as well as to the switches below.
constexpr EntryOrder Orders[] = {EntryOrder::ByScore, EntryOrder::ByDate, EntryOrder::ByLuck, EntryOrder::ByMedian};

// Leaves the tag open inside the href value: the caller must go on with the closing quote, the rel
// attribute and the link's text. The ampersand is written as a reference because Raw does not
// escape.
void PageLink(Html& out, EntryOrder order, std::int64_t page) {
    out.Raw("<a href=\"/?order=").Text(OrderParameter(order)).Raw("&amp;page=").Number(page);
}

// Returns a Literal rather than a string so that the words can go through Raw. A value outside the
// four cases reads as the order by score, as it does in Caption and OrderParameter.
html::Literal OrderWords(EntryOrder order) {
    switch (order) {
        case EntryOrder::ByScore: return "по счёту";
        case EntryOrder::ByDate: return "по дате";
        case EntryOrder::ByLuck: return "по удаче";
        case EntryOrder::ByMedian: return "по оценке без удачи";
    }
    return "по счёту";
}

void OrderChoice(Html& out, EntryOrder current) {
    out.Raw("<p class=\"order\">Порядок: ");
    bool first = true;
    for (const EntryOrder order : Orders) {
        if (!first) out.Raw(" · ");
        first = false;
        if (order == current) {
            out.Raw("<strong aria-current=\"page\">").Raw(OrderWords(order)).Raw("</strong>");
        } else {
            // Unlike the links of PageLink, these carry no page number, so changing the order
            // drops the reader's place in the old one.
            out.Raw("<a href=\"/?order=").Text(OrderParameter(order)).Raw("\">");
            out.Raw(OrderWords(order)).Raw("</a>");
        }
    }
    out.Raw("</p>\n");
}

// «удача» or «оценка без удачи» of an entry, or why there is none yet.
void LuckCell(Html& out, const EntryLuck& luck, bool median) {
    // Three states: a measured entry shows its figure, one with Fortunes still 0 shows that it is
    // being counted, and one with Fortunes but no measure shows a dash. Fortunes is looked at only
    // when Measured() is false.
    if (luck.Measured()) {
        out.Text(median ? html::GroupedNumber(luck.MedianScore) : std::to_string(luck.Percentile));
    } else if (luck.Fortunes == 0) {
        out.Raw("<span class=\"pending\">считается</span>");
    } else {
        out.Raw("—");
    }
}

// The cells must keep the order of the headings in Table: nothing ties them together but position,
// and the stylesheet counts columns too.
void Row(Html& out, const RankedEntry& ranked) {
    const HallEntry& e = ranked.Entry;
    out.Raw("<tr><td class=\"place\">")
        .Number(ranked.Place)
        .Raw("</td><td class=\"city\"><a href=\"/game/")
        .Number(e.Id)
        .Raw("\">")
        .Text(e.CityName)
        .Raw("</a></td><td class=\"score\">")
        .Text(html::GroupedNumber(e.Score))
        .Raw("</td><td class=\"stages\">")
        .Text(StagesText(e))
        .Raw("</td><td class=\"luck\">");
    // LuckCell appends by itself and returns nothing, so the chain of calls has to break off round
    // each of its two uses.
    LuckCell(out, e.Luck, false);
    out.Raw("</td><td class=\"score\">");
    LuckCell(out, e.Luck, true);
    out.Raw("</td><td class=\"n\">")
        .Number(e.NobelCount)
        .Raw("</td><td class=\"n\">")
        .Number(e.OlympicCount)
        .Raw("</td><td class=\"n\">")
        .Number(e.EpidemicCount)
        .Raw("</td><td class=\"n\">")
        .Number(e.TerrorCount)
        .Raw("</td><td class=\"date\"><time datetime=\"")
        .Text(html::IsoTimeText(e.AcceptedAt))
        .Raw("\">")
        .Text(html::DateText(e.AcceptedAt))
        .Raw("</time></td></tr>\n");
}

html::Literal Caption(EntryOrder order) {
    switch (order) {
        case EntryOrder::ByScore: return "Лучшие по счёту";
        case EntryOrder::ByDate: return "Последние принятые — первыми";
        case EntryOrder::ByLuck: return "Самые удачливые — первыми";
        case EntryOrder::ByMedian: return "Лучшие по оценке без удачи";
    }
    return "Лучшие по счёту";
}

void Table(Html& out, const TableView& view) {
    out.Raw("<div class=\"table-wrap\">\n<table class=\"hall\">\n<caption>")
        .Raw(Caption(view.Order))
        .Raw("</caption>\n<thead><tr><th scope=\"col\">Место</th><th scope=\"col\">Город</th>"
             "<th scope=\"col\">Счёт</th><th scope=\"col\">Этапы</th>"
             "<th scope=\"col\">Удача</th><th scope=\"col\">Оценка без удачи</th>"
             "<th scope=\"col\">Нобелевские премии</th><th scope=\"col\">Олимпийские золота</th>"
             "<th scope=\"col\">Эпидемии</th><th scope=\"col\">Теракты</th><th scope=\"col\">Дата</th></tr></thead>\n"
             "<tbody>\n");
    for (const RankedEntry& row : view.Rows) Row(out, row);
    out.Raw("</tbody>\n</table>\n</div>\n");
}

void Paging(Html& out, const TableView& view, std::int64_t pages) {
    // Only the lower bound is clamped, so a page past the end keeps its number in the text.
    const std::int64_t page = std::max<std::int64_t>(1, view.Page);
    out.Raw("<nav class=\"paging\" aria-label=\"Страницы\">");
    if (page > 1) {
        // From a page past the end the way back leads to the last real one: with 3 pages, page 9
        // links to min(8, 3) = 3, while page 3 links to 2. No link forward is written in either
        // case.
        PageLink(out, view.Order, std::min(page - 1, pages));
        out.Raw("\" rel=\"prev\">← Назад</a>");
    } else {
        out.Raw("<span class=\"off\">← Назад</span>");
    }
    out.Raw(" <span class=\"where\">Страница ").Number(page).Raw(" из ").Number(pages).Raw("</span> ");
    if (page < pages) {
        PageLink(out, view.Order, page + 1);
        out.Raw("\" rel=\"next\">Вперёд →</a>");
    } else {
        out.Raw("<span class=\"off\">Вперёд →</span>");
    }
    out.Raw("</nav>\n");
}

}  // namespace

std::string_view OrderParameter(EntryOrder order) {
    switch (order) {
        case EntryOrder::ByScore: return "score";
        case EntryOrder::ByDate: return "date";
        case EntryOrder::ByLuck: return "luck";
        case EntryOrder::ByMedian: return "median";
    }
    return "score";
}

// The inverse of OrderParameter, found by trying each order, so the two cannot disagree. The match
// is exact, case included; an empty or unknown word gives nullopt, and the caller picks what to do
// then.
std::optional<EntryOrder> OrderOfParameter(std::string_view parameter) {
    for (const EntryOrder order : Orders) {
        if (OrderParameter(order) == parameter) return order;
    }
    return std::nullopt;
}

std::string TablePageHtml(const TableView& view) {
    Html body;
    body.Raw("<h1>Тихоград — Зал славы</h1>\n"
             "<p class=\"lead\">Лучшие города, доведённые до 2025 года. Каждый счёт здесь доказан: сервер заново "
             "сыграл игру по её журналу, месяц за месяцем, и получил тот же счёт.</p>\n");
    const std::int64_t pages = PageCount(view);
    // An empty hall ends here, with neither order links nor paging, so below this point there is
    // at least one entry.
    if (view.Total <= 0) {
        body.Raw("<p class=\"empty\">В зале пока никого нет. Доведите свой город до 2025 года и отправьте рекорд — "
                 "он будет здесь первым.</p>\n");
        return html::PageFrame("Тихоград — Зал славы", body, html::Frame::Table);
    }
    OrderChoice(body, view.Order);
    // Entries exist but none came for this page, as when its number is past the end; the note
    // gives the page count and a link back, and the paging still follows.
    if (view.Rows.empty()) {
        body.Raw("<p class=\"empty\">На странице ").Number(view.Page).Raw(" никого нет: в зале страниц всего ")
            .Number(pages);
        body.Raw(". <a href=\"/?order=").Text(OrderParameter(view.Order));
        body.Raw("\">К первой странице</a>.</p>\n");
    } else {
        Table(body, view);
    }
    Paging(body, view, pages);
    const std::string title = view.Page > 1 ? "Тихоград — Зал славы, страница " + std::to_string(view.Page)
                                            : std::string("Тихоград — Зал славы");
    return html::PageFrame(title, body, html::Frame::Table);
}

}  // namespace tg::hall
