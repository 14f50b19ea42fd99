/*
 * Assembles the page of one game in the hall. GamePageHtml starts a single Html body with the
 * heading and summary, and the helpers append their sections to it in turn, so the order of the
 * calls is the order on the page. The figures and the luck come from the ranked entry, the picture
 * and the list of events from the chronicle, and the download paths from the caller. PageFrame
 * then wraps the body into a whole page.
 */
#include <algorithm>

#include "hall/pages/html.h"
#include "hall/pages/page_parts.h"
#include "hall/pages/pages.h"

namespace tg::hall {

namespace {

using html::Html;
using html::Literal;

void Figure(Html& out, Literal name, std::string_view value) {
    out.Raw("<tr><th scope=\"row\">").Raw(name).Raw("</th><td>").Text(value).Raw("</td></tr>\n");
}

// Groups the digits and passes the text to the overload above, which writes the row.
void Figure(Html& out, Literal name, std::int64_t value) { Figure(out, name, html::GroupedNumber(value)); }

void Figures(Html& out, const RankedEntry& ranked) {
    const HallEntry& e = ranked.Entry;
    out.Raw("<section class=\"figures\">\n<h2>Итоги игры</h2>\n<table class=\"figures\">\n<tbody>\n");
    Figure(out, "Место в зале", ranked.Place);
    Figure(out, "Счёт", e.Score);
    Figure(out, "Этапы развития", StagesText(e));
    Figure(out, "Нобелевские премии", e.NobelCount);
    Figure(out, "Олимпийские золота", e.OlympicCount);
    Figure(out, "Эпидемии", e.EpidemicCount);
    Figure(out, "Теракты", e.TerrorCount);
    Figure(out, "Побеги из тюрьмы", e.EscapeCount);
    Figure(out, "Месяцев разгула преступности", e.CrimeMonths);
    Figure(out, "Население, сумма за все месяцы", e.TotalPopulation);
    Figure(out, "Наука, сумма за все месяцы", e.TotalScience);
    Figure(out, "Культура, сумма за все месяцы", e.TotalCulture);
    Figure(out, "Спорт, сумма за все месяцы", e.TotalSport);
    Figure(out, "Медицина, сумма за все месяцы", e.TotalMedicine);
    Figure(out, "Месяцев сыграно", e.Months);
    Figure(out, "Время игры, минут", e.PlayMinutes);
    Figure(out, "Сохранений", e.SaveCount);
    Figure(out, "Принята в зал", html::DateTimeText(e.AcceptedAt));
    // Written out here because the digest needs a code element round it, and Figure puts its value
    // into the cell as plain text.
    out.Raw("<tr><th scope=\"row\">Отпечаток игры</th><td><code class=\"digest\">")
        .Text(e.GameDigest)
        .Raw("</code></td></tr>\n</tbody>\n</table>\n</section>\n");
}

void Downloads(Html& out, std::string_view recordPath, std::string_view journalPath) {
    out.Raw("<section class=\"downloads\">\n<h2>Файлы игры</h2>\n<p>Файл рекорда и журнал игры — те самые, что "
            "прислал игрок; по журналу игру можно переиграть в <code>tikhograd-sim</code> и получить тот же "
            "счёт.</p>\n<ul class=\"downloads\">\n<li><a href=\"")
        .Text(recordPath)
        .Raw("\" download>Скачать файл рекорда</a></li>\n<li><a href=\"")
        .Text(journalPath)
        .Raw("\" download>Скачать журнал игры</a></li>\n</ul>\n</section>\n");
}

// The events once more as a list: what a text browser or a screen reader
// gets of the picture's marks.
void EventList(Html& out, const GameChronicle& history) {
    // A game without events gets no list at all, rather than a fold that opens on nothing. Unlike
    // the picture's marks, events of one month are not merged: each has its own item.
    if (history.Events().empty()) return;
    out.Raw("<details class=\"events\">\n<summary>События летописи: ")
        .Number(static_cast<std::int64_t>(history.Events().size()))
        .Raw("</summary>\n<ol>\n");
    for (const ChronicleEvent& e : history.Events())
        out.Raw("<li><span class=\"when\">")
            .Text(html::MonthYearText(e.Year, e.Month))
            .Raw("</span> — <strong>")
            .Text(ChronicleEventKindName(e.Kind))
            .Raw("</strong>. ")
            .Text(e.Text)
            .Raw("</li>\n");
    out.Raw("</ol>\n</details>\n");
}

// The picture inline in the page: the stand-alone picture's very markup.
void Chronicle(Html& out, const GameChronicle& history) {
    out.Raw("<section class=\"chronicle\">\n<h2>Летопись</h2>\n");
    // Without months neither the picture nor the list of events is drawn; the section must still
    // be closed before the return.
    if (history.Months().empty()) {
        out.Raw("<p class=\"empty\">Летопись этой игры не удалось показать.</p>\n</section>\n");
        return;
    }
    out.Raw("<p class=\"hint\">Каждый показатель — в своей полосе и в своём масштабе; справа — его наибольшее "
            "значение за игру. "
            "Наведите указатель на значок события, чтобы прочесть, что случилось.");
    const auto& events = history.Events();
    // The red is explained just when there can be some: DebtShades opens a shade at this kind and
    // at no other, so the two conditions have to stay in step.
    if (std::any_of(events.begin(), events.end(),
                    [](const ChronicleEvent& e) { return e.Kind == ChronicleEventKind::DebtStarted; }))
        out.Raw(" Красным отмечены месяцы долгового кризиса.");
    out.Raw("</p>\n<figure class=\"chronicle\">\n<div class=\"svg-wrap\">\n");
    // ChronicleSvg takes its text from the same function, so a change to the picture shows in both
    // places.
    out.Append(ChronicleMarkup(history));
    out.Raw("</div>\n</figure>\n");
    EventList(out, history);
    out.Raw("</section>\n");
}

// «удача» and «оценка без удачи», with what they mean: the hall cannot
// tell luck from chosen clock readings, so it shows how much there was.
void Luck(Html& out, const EntryLuck& luck) {
    out.Raw("<section class=\"luck\">\n<h2>Удача</h2>\n");
    // Zero has to be tested before Measured(), or an entry still waiting for its replays could be
    // shown as one that failed.
    if (luck.Fortunes == 0) {
        out.Raw("<p class=\"pending\">«Удача» и «оценка без удачи»: считается. Зал заново играет эту партию при "
                "других случайностях; загляните чуть позже.</p>\n</section>\n");
        return;
    }
    if (!luck.Measured()) {
        out.Raw("<p class=\"empty\">Удачу этой партии измерить не удалось.</p>\n</section>\n");
        return;
    }
    out.Raw("<table class=\"figures\">\n<tbody>\n");
    // Read past both returns, so these two figures appear for a measured entry alone. With a
    // percentile of 50, about half of the replays scored below the real game.
    Figure(out, "Удача", luck.Percentile);
    Figure(out, "Оценка без удачи", luck.MedianScore);
    out.Raw("</tbody>\n</table>\n<p class=\"hint\">Зал сыграл те же решения игрока ещё ")
        .Number(luck.Fortunes)
        .Raw(" раз, каждый раз с другими случайностями. «Удача» — процентиль: в скольких из каждых 100 таких партий счёт вышел бы "
             "меньше настоящего: около 50 — обычное везение, 99 и 100 — редкое, или случайности подобраны нарочно. "
             "«Оценка без удачи» — средний (медианный) счёт этих партий: чего стоят сами решения.</p>\n"
             "</section>\n");
}

}  // namespace

// A replay's ChronicleHistory can be passed as well, through the implicit constructor of
// GameChronicle; the temporary lives until the call is over, which is long enough, as the page is
// returned as a string.
std::string GamePageHtml(const RankedEntry& ranked, const GameChronicle& history, std::string_view recordPath,
                         std::string_view journalPath) {
    const HallEntry& e = ranked.Entry;
    Html body;
    body.Raw("<h1 class=\"city\">").Text(e.CityName).Raw("</h1>\n<p class=\"summary\"><span class=\"place\">")
        .Number(ranked.Place)
        .Raw("-е место</span> · <span class=\"score\">счёт ")
        .Text(html::GroupedNumber(e.Score))
        .Raw("</span> · этапы: ")
        .Text(StagesText(e))
        .Raw("</p>\n");
    // Zero stands for an entry that repeats no other; any other value is the number of the earlier
    // game and becomes the end of the link, 17 giving /game/17.
    if (e.CopyOf != 0) {
        body.Raw("<p class=\"copy\">Эта партия повторяет <a href=\"/game/")
            .Number(e.CopyOf)
            .Raw("\">партию, принятую раньше</a>.</p>\n");
    }
    Chronicle(body, history);
    Luck(body, e.Luck);
    Downloads(body, recordPath, journalPath);
    Figures(body, ranked);
    return html::PageFrame(e.CityName + " — Тихоград, Зал славы", body, html::Frame::Inner);
}

}  // namespace tg::hall
