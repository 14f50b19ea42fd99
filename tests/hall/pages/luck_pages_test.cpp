// «удача» and «оценка без удачи» on the pages: the figures with what they
// mean once measured, «считается» until then, and the table's two orders.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "hall/pages/pages.h"
#include "tests/hall/pages/sample_entries.h"

namespace tg::hall {
namespace {

bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

// The sample entry with its luck replaced, so that the tests below differ in nothing else. The
// first number decides the state: 100 is a finished measurement, 0 one still pending and -1 one
// that failed. The other two are the luck and the score without it.
RankedEntry WithLuck(EntryLuck luck) {
    RankedEntry entry = test::SampleEntry(5, 1, "Иван-град", 20468);
    entry.Entry.Luck = luck;
    return entry;
}

TEST(HallLuckPages, TheGamePageShowsTheFiguresOrWhyThereAreNone) {
    const struct {
        EntryLuck Luck;
        // Each case lists the wording of the other two states as absent, so a page that mixed two
        // states would fail.
        std::vector<std::string> Shown, NotShown;
    } cases[] = {
        {{100, 97, 19250},
         {"<tr><th scope=\"row\">Удача</th><td>97</td></tr>",
          "<tr><th scope=\"row\">Оценка без удачи</th><td>19\u00A0250</td></tr>", "ещё 100 раз", "процентиль",
          "медианный"},
         {"считается", "измерить не удалось"}},
        {{0, 0, 0}, {"«Удача» и «оценка без удачи»: считается."}, {"<th scope=\"row\">Удача</th>", "измерить не удалось"}},
        {{-1, 0, 0}, {"Удачу этой партии измерить не удалось."}, {"считается", "<th scope=\"row\">Удача</th>"}},
    };
    for (const auto& c : cases) {
        // An empty chronicle is enough, as the luck text does not depend on the picture.
        const std::string page = GamePageHtml(WithLuck(c.Luck), GameChronicle(), "/r", "/j");
        for (const std::string& part : c.Shown) EXPECT_TRUE(Has(page, part)) << c.Luck.Fortunes << ": " << part;
        for (const std::string& part : c.NotShown) EXPECT_FALSE(Has(page, part)) << c.Luck.Fortunes << ": " << part;
    }
}

TEST(HallLuckPages, ACopyPointsToTheEarlierEntry) {
    RankedEntry copy = WithLuck({});
    EXPECT_FALSE(Has(GamePageHtml(copy, GameChronicle(), "/r", "/j"), "class=\"copy\""));
    // The same entry is rendered before and after this one assignment, so the paragraph can come
    // from nothing else; the number becomes the address in its link.
    copy.Entry.CopyOf = 3;
    EXPECT_TRUE(Has(GamePageHtml(copy, GameChronicle(), "/r", "/j"),
                    "<p class=\"copy\">Эта партия повторяет <a href=\"/game/3\">партию, принятую раньше</a>.</p>"));
}

TEST(HallLuckPages, TheTableShowsBothFiguresAndOffersTheirOrders) {
    TableView view;
    view.Total = 3;
    // One row for each state, and the same rows under every order: the test covers the caption,
    // cells and links, not the sorting.
    view.Rows = {WithLuck({100, 97, 19250}), WithLuck({0, 0, 0}), WithLuck({-1, 0, 0})};
    const struct {
        EntryOrder Order;
        const char* Parameter;
        const char* Caption;
    } orders[] = {
        {EntryOrder::ByScore, "score", "Лучшие по счёту"},
        {EntryOrder::ByDate, "date", "Последние принятые — первыми"},
        {EntryOrder::ByLuck, "luck", "Самые удачливые — первыми"},
        {EntryOrder::ByMedian, "median", "Лучшие по оценке без удачи"},
    };
    for (const auto& o : orders) {
        view.Order = o.Order;
        const std::string page = TablePageHtml(view);
        EXPECT_TRUE(Has(page, std::string("<caption>") + o.Caption + "</caption>")) << o.Parameter;
        EXPECT_TRUE(Has(page, "<th scope=\"col\">Удача</th><th scope=\"col\">Оценка без удачи</th>"));
        EXPECT_TRUE(Has(page, "<td class=\"luck\">97</td><td class=\"score\">19\u00A0250</td>"));
        EXPECT_TRUE(Has(page, "<td class=\"luck\"><span class=\"pending\">считается</span></td>"));
        EXPECT_TRUE(Has(page, "<td class=\"luck\">—</td><td class=\"score\">—</td>"));
        for (const auto& other : orders) {
            const std::string link = std::string("<a href=\"/?order=") + other.Parameter + "\">";
            // The current order must not link to itself while the other three must be offered, so
            // the presence of a link has to equal "this is another order".
            EXPECT_EQ(Has(page, link), other.Order != o.Order) << o.Parameter << " links " << other.Parameter;
        }
        // The two functions must be each other's inverse, or a link made from an order would open
        // a different one.
        EXPECT_EQ(OrderOfParameter(o.Parameter), o.Order);
        EXPECT_EQ(OrderParameter(o.Order), o.Parameter);
    }
    // Names are matched with their case, and an empty parameter gives no order instead of a
    // default, so choosing one is left to the caller.
    EXPECT_FALSE(OrderOfParameter("Luck").has_value());
    EXPECT_FALSE(OrderOfParameter("").has_value());
}

TEST(HallLuckPages, TheTopCarriesTheFiguresOrNull) {
    const nlohmann::json top =
        nlohmann::json::parse(TopJson({WithLuck({100, 97, 19250}), WithLuck({0, 0, 0}), WithLuck({-1, 0, 0})}));
    // This has to stop the test, because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].at("luck"), 97);
    EXPECT_EQ(top[0].at("score_without_luck"), 19250);
    for (int i : {1, 2}) {
        // Pending and failed both give null, not a 0 that could pass for a figure. The key must
        // still be there, since at() throws on a missing one.
        EXPECT_TRUE(top[i].at("luck").is_null()) << i;
        EXPECT_TRUE(top[i].at("score_without_luck").is_null()) << i;
    }
}

}  // namespace
}  // namespace tg::hall
