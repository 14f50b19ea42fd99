/*
 * Checks that text reaching the hall's HTML, SVG and JSON stays text. The first tests take the
 * escaping function, the markup builder and the number and date writers alone, against fixed
 * strings. The later ones render whole pages from awkward names, messages and addresses, then
 * search the result twice: for the raw form, which must be absent, and for the escaped form in its
 * exact place. The static assertions work at compile time, so breaking one stops the build instead
 * of failing a test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <type_traits>

#include "hall/pages/html.h"
#include "hall/pages/pages.h"
#include "tests/hall/pages/sample_entries.h"
#include "tests/hall/pages/xml_check.h"

namespace tg::hall {
namespace {

struct EscapeCase {
    const char* In;
    const char* Out;
};

TEST(HallEscape, EachSpecialCharacterBecomesAReferenceAndTheRestStays) {
    const EscapeCase cases[] = {
        {"&", "&amp;"},
        {"<", "&lt;"},
        {">", "&gt;"},
        {"\"", "&quot;"},
        {"'", "&#39;"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"&amp;", "&amp;amp;"},  // an escaped text is escaped again: it is text
        {"Тихоград № 1 — «Ы»", "Тихоград № 1 — «Ы»"},
        {"Град \"Ы\" & Ко", "Град &quot;Ы&quot; &amp; Ко"},
        {"", ""},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(EscapeHtml(c.In), c.Out) << c.In;
}

// Markup is made of our literals only: nothing known at run time makes one.
static_assert(!std::is_constructible_v<html::Literal, const char*>);
// A constructor from const char* would leave this trait false, since a string does not convert to
// a pointer; so each type of run-time text needs a check of its own.
static_assert(!std::is_constructible_v<html::Literal, std::string>);
static_assert(!std::is_constructible_v<html::Literal, std::string_view>);

TEST(HallEscape, TheBuilderTakesTextOnlyEscapedAndMarkupOnlyFromLiterals) {
    html::Html h;
    // One decimal is kept and a zero one is dropped: 12.34 gives 12.3, while -0.96 rounds to -1.0
    // and is written -1.
    h.Raw("<td>").Text("<b>&</b>").Raw("</td>").Number(-42).Raw(" ").Decimal(12.34).Raw(" ").Decimal(-0.96);
    EXPECT_EQ(h.Str(), "<td>&lt;b&gt;&amp;&lt;/b&gt;</td>-42 12.3 -1");
}

TEST(HallEscape, FiguresAndDatesAreWrittenTheRussianWay) {
    EXPECT_EQ(html::GroupedNumber(0), "0");
    EXPECT_EQ(html::GroupedNumber(999), "999");
    // Groups of three are parted by U+00A0, the no-break space, so that a figure does not wrap in
    // the middle.
    EXPECT_EQ(html::GroupedNumber(58860), "58\u00A0860");
    EXPECT_EQ(html::GroupedNumber(-1234567), "-1\u00A0234\u00A0567");
    // The argument is seconds since 1970 in UTC: 1766144232 is 20441 whole days and 41832 seconds,
    // which makes 11:37:12 on the last day.
    EXPECT_EQ(html::DateText(1'766'144'232), "19.12.2025");
    EXPECT_EQ(html::DateText(0), "01.01.1970");
    EXPECT_EQ(html::DateTimeText(1'766'144'232), "19.12.2025 11:37 UTC");
    EXPECT_EQ(html::IsoTimeText(1'766'144'232), "2025-12-19T11:37:12Z");
    EXPECT_EQ(html::MonthYearText(1956, 9), "Сентябрь 1956");
}

// Wherever a city's name reaches, it is text: no page, no picture holds a
// tag made of it, and the JSON gives it back exactly.
TEST(HallEscape, AHostileCityNameIsTextOnEveryPageInThePictureAndInTheJson) {
    for (const std::string city : {test::ScriptCity, test::QuotedCity}) {
        SCOPED_TRACE(city);
        const RankedEntry entry = test::SampleEntry(7, 1, city, 1234);
        ChronicleHistory history = test::ScriptCityHistory();
        TableView view;
        view.Total = 1;
        view.Rows = {entry};
        // The expected text comes from EscapeHtml itself, which the first test pins to literals;
        // what is tested here is that each page uses it.
        const std::string escaped = EscapeHtml(city);
        const std::string svg = ChronicleSvg(history);
        const std::string pages[] = {TablePageHtml(view), GamePageHtml(entry, history, "/game/7/record", "/game/7/journal"),
                                     svg, ErrorPageHtml(404, city)};
        for (const std::string& page : pages) {
            // The tag is searched without its closing bracket, so one with attributes is found
            // too. A page that gained a script element of its own would also fail here.
            EXPECT_EQ(page.find("<script"), std::string::npos);
            EXPECT_EQ(page.find(city), std::string::npos);
        }
        EXPECT_NE(pages[0].find("<a href=\"/game/7\">" + escaped + "</a>"), std::string::npos);
        EXPECT_NE(pages[1].find("<h1 class=\"city\">" + escaped + "</h1>"), std::string::npos);
        EXPECT_NE(pages[1].find("<title>" + escaped + " — Тихоград, Зал славы</title>"), std::string::npos);
        EXPECT_NE(pages[3].find(escaped), std::string::npos);
        // The text after << is evaluated only on failure, so the empty optional is not
        // dereferenced when the picture is well-formed.
        EXPECT_FALSE(test::XmlProblem(svg).has_value()) << *test::XmlProblem(svg);
        const nlohmann::json top = nlohmann::json::parse(TopJson({entry}));
        // Parsing undoes JSON's own escapes but not HTML references, so a name escaped for HTML
        // before it was put here would come back different.
        EXPECT_EQ(top.at(0).at("city").get<std::string>(), city);
    }
}

TEST(HallErrorPage, ItSaysWhatWentWrongInItsHeadingAndMessageAndLinksTheTable) {
    struct Case {
        int Status;
        const char* Heading;
    };
    // 418 gets the general heading, which names no particular trouble; the other five say what
    // happened.
    const Case cases[] = {{400, "Неверный запрос"}, {404, "Такой страницы нет"}, {429, "Слишком часто"},
                          {503, "Зал славы сейчас недоступен"}, {500, "Ошибка на сервере"}, {418, "Не получилось"}};
    for (const Case& c : cases) {
        const std::string page = ErrorPageHtml(c.Status, "База <данных> не отвечает.");
        EXPECT_NE(page.find(std::string("<h1>") + c.Heading + "</h1>"), std::string::npos) << c.Status;
        EXPECT_NE(page.find(std::string("<title>") + c.Heading + " — Тихоград, Зал славы</title>"), std::string::npos);
        EXPECT_NE(page.find("<p class=\"problem\">База &lt;данных&gt; не отвечает.</p>"), std::string::npos);
        EXPECT_NE(page.find("Код ответа: " + std::to_string(c.Status)), std::string::npos);
        EXPECT_NE(page.find("<a href=\"/\">← К таблице зала славы</a>"), std::string::npos);
        EXPECT_NE(page.find("href=\"/style.css\""), std::string::npos);
    }
}

TEST(HallEscape, TheDownloadAddressesAreEscapedIntoTheirAttributes) {
    // Unescaped, the quote in the first address would end href and the bracket would end the
    // link's tag, leaving the rest as markup. Escaped, the whole address stays one attribute
    // value.
    const RankedEntry entry = test::SampleEntry(7, 1, "Город", 1234);
    const std::string page = GamePageHtml(entry, ChronicleHistory{}, "/a\"><script>", "/b&c");
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("href=\"/a&quot;&gt;&lt;script&gt;\""), std::string::npos);
    EXPECT_NE(page.find("href=\"/b&amp;c\""), std::string::npos);
}

}  // namespace
}  // namespace tg::hall
