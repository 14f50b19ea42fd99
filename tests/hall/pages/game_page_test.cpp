/*
 * Checks the game page and the chronicle picture by searching the strings they are written to.
 * Small helpers count parts, pull the curves out of the picture and walk them to their ends. Most
 * picture tests use a ready-made history and work out the expected positions anew from its months,
 * so a change of scale in the drawing has to be repeated here. The last test builds its months by
 * hand, which lets it name the exact labels, marks and debt shading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hall/pages/pages.h"
#include "tests/hall/pages/sample_entries.h"
#include "tests/hall/pages/xml_check.h"

namespace tg::hall {
namespace {

bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

// The `d` of each curve in the picture.
std::vector<std::string> CurvePaths(const std::string& svg) {
    std::vector<std::string> paths;
    for (std::size_t at = svg.find("<path class=\"curve\""); at != std::string::npos;
         at = svg.find("<path class=\"curve\"", at + 1)) {
        // The space before d keeps an attribute such as id=" from matching; 4 is the length of the
        // searched text, so `d` lands on the path's first character.
        const std::size_t d = svg.find(" d=\"", at) + 4;
        paths.push_back(svg.substr(d, svg.find('"', d) - d));
    }
    return paths;
}

// Where a path of M, h and l steps (whole numbers) ends.
std::pair<std::int64_t, std::int64_t> PathEnd(const std::string& d, std::int64_t& start) {
    // M sets the position, while h and l are relative and add to it. For "M5 -10h2l1 -30" the
    // start is 5 and the end is (8, -40): x goes 5, 7, 8 and y goes -10, -40.
    std::int64_t x = 0, y = 0;
    std::size_t at = 0;
    const auto number = [&] {
        std::size_t used = 0;
        // stoll stops at the first character that cannot belong to the number and reports how many
        // it used, so "2l1" gives 2 and leaves `at` on the l. It throws if no number stands there.
        const std::int64_t v = std::stoll(d.substr(at), &used);
        at += used;
        if (at < d.size() && d[at] == ' ') ++at;
        return v;
    };
    while (at < d.size()) {
        const char op = d[at++];
        if (op == 'M') {
            start = x = number();
            y = number();
        } else if (op == 'h') {
            x += number();
        } else if (op == 'l') {
            x += number();
            y += number();
        } else {
            // ASSERT macros need a function returning void, so the failure is recorded and the
            // walk ended by hand. Without the break, the unknown step's operands would be taken
            // for further steps.
            ADD_FAILURE() << "a step " << op << " in " << d.substr(0, 40);
            break;
        }
    }
    return {x, y};
}

// Matches do not overlap, since the search resumes after the whole part. `part` must not be empty:
// the position would then stay where it is and the loop would not end.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(HallGamePage, ItShowsTheCityItsFiguresAndBothDownloads) {
    const RankedEntry entry = test::SampleEntry(42, 3, "Иван-град", 20468);
    const std::string page = GamePageHtml(entry, test::ScriptCityHistory(), "/game/42/record", "/game/42/journal");
    EXPECT_TRUE(Has(page, "<h1 class=\"city\">Иван-град</h1>"));
    EXPECT_TRUE(Has(page, "<a href=\"/game/42/record\" download>Скачать файл рекорда</a>"));
    EXPECT_TRUE(Has(page, "<a href=\"/game/42/journal\" download>Скачать журнал игры</a>"));
    EXPECT_TRUE(Has(page, "<a href=\"/\">← Тихоград — Зал славы</a>"));
    struct Row {
        const char* Name;
        const char* Value;
    };
    const Row rows[] = {
        {"Место в зале", "3"},
        {"Счёт", "20\u00A0468"},
        {"Этапы развития", "1908 · 1931"},
        {"Нобелевские премии", "3"},
        {"Олимпийские золота", "4"},
        {"Эпидемии", "5"},
        {"Теракты", "6"},
        {"Побеги из тюрьмы", "7"},
        {"Месяцев разгула преступности", "17"},
        {"Население, сумма за все месяцы", "3\u00A0456\u00A0789"},
        {"Наука, сумма за все месяцы", "234\u00A0567"},
        {"Культура, сумма за все месяцы", "34\u00A0567"},
        {"Спорт, сумма за все месяцы", "4\u00A0567"},
        {"Медицина, сумма за все месяцы", "567"},
        {"Месяцев сыграно", "1\u00A0500"},
        {"Время игры, минут", "95"},
        {"Сохранений", "2"},
        {"Принята в зал", "19.12.2025 11:37 UTC"},
    };
    // The row is matched as a whole, so a right figure beside the wrong name fails too.
    for (const Row& r : rows)
        EXPECT_TRUE(Has(page, std::string("<tr><th scope=\"row\">") + r.Name + "</th><td>" + r.Value + "</td></tr>"))
            << r.Name;
    EXPECT_TRUE(Has(page, "<code class=\"digest\">0123abcd</code>"));
}

TEST(HallGamePage, AGameWithoutAChronicleSaysSoInsteadOfAPicture) {
    const std::string page =
        GamePageHtml(test::SampleEntry(1, 1, "Город", 10), ChronicleHistory{}, "/game/1/record", "/game/1/journal");
    EXPECT_TRUE(Has(page, "Летопись этой игры не удалось показать."));
    EXPECT_FALSE(Has(page, "<svg"));
    EXPECT_TRUE(Has(page, "Скачать журнал игры"));
    // The page leaves the picture out, but ChronicleSvg can also be called directly, and with no
    // months it still has to return well-formed XML.
    const std::string svg = ChronicleSvg(ChronicleHistory{});
    EXPECT_FALSE(test::XmlProblem(svg).has_value()) << *test::XmlProblem(svg);
}

TEST(HallChronicleSvg, ItIsWellFormedLightAndInlinedInThePage) {
    const ChronicleHistory& history = test::ScriptCityHistory();
    const std::string svg = ChronicleSvg(history);
    const auto problem = test::XmlProblem(svg);
    EXPECT_FALSE(problem.has_value()) << *problem;
    // rfind with position 0 looks at the very start alone, so this is a "starts with" test.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(Count(svg, "<path class=\"curve\""), ChronicleSeriesCount);
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i)
        EXPECT_TRUE(Has(svg, std::string(ChronicleSeriesName(static_cast<ChronicleSeries>(i)))));
    for (const char* year : {">1900<", ">1925<", ">1950<", ">1975<", ">2000<", ">2025<"}) EXPECT_TRUE(Has(svg, year));
    EXPECT_LT(svg.size(), 200'000u);
    // Each opening or closing tag has one "<". The bound depends on the events and not on the
    // months: a longer game may lengthen the paths, but it may not add an element for each point.
    EXPECT_LT(Count(svg, "<"), 2 * history.Events().size() + 300);
    const std::string page = GamePageHtml(test::SampleEntry(1, 1, "Город", 10), history, "/r", "/j");
    EXPECT_TRUE(Has(page, svg));
}

// The events of one month on one lane share a mark, whose tooltip holds
// every one of their messages; no event is left without its mark.
TEST(HallChronicleSvg, EveryEventHasAMarkAtItsMonthWithItsMessage) {
    const ChronicleHistory& history = test::ScriptCityHistory();
    ASSERT_FALSE(history.Events().empty());
    const std::string svg = ChronicleSvg(history);
    std::set<std::int64_t> months;
    for (const ChronicleEvent& e : history.Events()) {
        months.insert(MonthOrdinal(e.Year, e.Month));
        std::string text = EscapeHtml(e.Text);
        // The newline ties the match to a message line in a tooltip, below the heading with the
        // date.
        EXPECT_TRUE(Has(svg, "\n" + text)) << e.Text;
    }
    const std::size_t marks = Count(svg, "<path class=\"mark\"");
    // Three events in one month on two lanes would make two marks: no fewer than the months that
    // have events, no more than the events.
    EXPECT_GE(marks, months.size());
    EXPECT_LE(marks, history.Events().size());
    // Each mark, curve and debt band carries one title, and nothing else in the picture does; a
    // new kind of tooltip has to be added to this sum.
    EXPECT_EQ(Count(svg, "<title>"), marks + ChronicleSeriesCount + Count(svg, "<rect class=\"debt\""));
}

// A curve's path, walked: it spans the months of the game and ends at the
// level of the last month's value in its band.
TEST(HallChronicleSvg, EachCurveRunsFromTheFirstMonthToTheLastAtItsValue) {
    const ChronicleHistory& history = test::ScriptCityHistory();
    const std::string svg = ChronicleSvg(history);
    const ChronicleMonth& first = history.Months().front();
    const ChronicleMonth& last = history.Months().back();
    const std::vector<std::string> paths = CurvePaths(svg);
    ASSERT_EQ(paths.size(), ChronicleSeriesCount);
    std::size_t series = 0;
    for (; series < paths.size(); ++series) {
        std::int64_t start = -1;
        const auto [x, y] = PathEnd(paths[series], start);
        // Both bounds start at 0, so a band's range includes zero even when all the values lie on
        // one side of it.
        std::int32_t low = 0, high = 0;
        for (const ChronicleMonth& m : history.Months()) {
            low = std::min(low, m.Values[series]);
            high = std::max(high, m.Values[series]);
        }
        // A series that is zero throughout has high equal to low; widening the range by one avoids
        // dividing by zero below.
        if (high <= low) high = low + 1;
        // One unit of x is one month, and the path starts at the absolute ordinal, not at 0.
        EXPECT_EQ(start, MonthOrdinal(first.Year, first.Month)) << series;
        EXPECT_EQ(x, MonthOrdinal(last.Year, last.Month)) << series;
        // A band is 200 units high and SVG's y grows downwards, hence the minus. With a range of
        // -500 to 300, a last value of 0 stands at 500 * 200 / 800 = 125. Subtracting as doubles
        // keeps a wide range from overflowing int32.
        EXPECT_EQ(-y, std::llround((double(last.Values[series]) - low) * 200 / (double(high) - low))) << series;
    }
    EXPECT_EQ(series, ChronicleSeriesCount);
}

// Four months made by hand: money below zero, a debt crisis begun and
// ended, a stage reached and an enterprise with a hostile name founded.
TEST(HallChronicleSvg, ItShadesTheDebtMarksTheStageAndGivesANegativeRange) {
    ChronicleHistory history;
    TSity city;
    city.CityName = "<i>";
    city.Year = 1900;
    city.Month = 1;
    city.Finance = 100;
    // This gives the state that the first step is compared with. January itself is not drawn: the
    // heading expected below runs from February to April.
    history.Start(city);
    // Moves to the next month, sets the state and records it. The year is not carried over, so
    // from January at most eleven steps are possible.
    const auto step = [&](std::int32_t finance, std::uint8_t debtTimer, std::uint8_t stage) {
        city.Month = static_cast<std::uint8_t>(city.Month + 1);
        city.Finance = finance;
        city.DebtTimer = debtTimer;
        city.Stage = stage;
        history.AddMonth(city, {});
    };
    // The timer going from 0 to 12 begins the crisis in February, and its fall from 11 to 0 ends
    // it in April, which gives a single shaded stretch.
    step(-500, 12, 0);
    // Added between two steps, the enterprise is first present in March, and that is what makes
    // its founding an event.
    city.Enterprises.push_back({"<b>\"Ы\"</b>", 10, 1900, 12});
    step(-200, 11, 0);
    step(300, 0, 1);
    const std::string svg = ChronicleSvg(history);
    const auto problem = test::XmlProblem(svg);
    ASSERT_FALSE(problem.has_value()) << *problem;
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    EXPECT_EQ(svg.find("<i>"), std::string::npos);
    EXPECT_TRUE(Has(svg, "&lt;i&gt;: февраль 1900 — апрель 1900"));
    EXPECT_TRUE(Has(svg, "&lt;b&gt;&quot;Ы&quot;&lt;/b&gt;"));
    EXPECT_EQ(Count(svg, "<rect class=\"debt\""), 1u);
    EXPECT_TRUE(Has(svg, ">-500…300</text>"));
    EXPECT_TRUE(Has(svg, "<title>Финансы: от -500 до 300</title>"));
    // The stage and the crisis' end share a month but not a lane.
    EXPECT_TRUE(Has(svg, "d=\"M0-5.5L5.5 0L0 5.5L-5.5 0z\"><title>Апрель 1900 — Новый этап\n"));
    EXPECT_TRUE(Has(svg, "d=\"M0-5.5L5.5 0L0 5.5L-5.5 0z\"><title>Апрель 1900 — Конец кризиса\n"));
    // The crisis' start in February, the founding in March, and in April the stage and the crisis'
    // end.
    EXPECT_EQ(Count(svg, "<path class=\"mark\""), 4u);
}

}  // namespace
}  // namespace tg::hall
