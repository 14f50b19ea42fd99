#include <gtest/gtest.h>

#include <string>

#include "hall/pages/pages.h"
#include "tests/hall/pages/sample_entries.h"

namespace tg::hall {
namespace {

bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

TableView ViewOf(EntryOrder order, std::int64_t page, std::int64_t pageSize, std::int64_t total) {
    TableView view;
    view.Order = order;
    view.Page = page;
    view.PageSize = pageSize;
    view.Total = total;
    const std::int64_t first = (page - 1) * pageSize;
    for (std::int64_t k = first; k < std::min(total, first + pageSize); ++k)
        view.Rows.push_back(test::SampleEntry(100 + k, k + 1, "Город " + std::to_string(k + 1),
                                              static_cast<std::int32_t>(5000 - k)));
    return view;
}

TEST(HallTablePage, ARowHoldsEveryColumnAndLinksItsGame) {
    const std::string page = TablePageHtml(ViewOf(EntryOrder::ByScore, 1, 50, 1));
    for (const char* heading : {"Место", "Город", "Счёт", "Этапы", "Нобелевские премии", "Олимпийские золота",
                                "Эпидемии", "Теракты", "Дата"})
        EXPECT_TRUE(Has(page, std::string("<th scope=\"col\">") + heading + "</th>")) << heading;
    EXPECT_TRUE(Has(page, "<title>Тихоград — Зал славы</title>"));
    EXPECT_TRUE(Has(page, "<h1>Тихоград — Зал славы</h1>"));
    EXPECT_TRUE(Has(page, "<link rel=\"stylesheet\" href=\"/style.css\">"));
    EXPECT_TRUE(Has(page,
                    "<tr><td class=\"place\">1</td><td class=\"city\"><a href=\"/game/100\">Город 1</a></td>"
                    "<td class=\"score\">5\u00A0000</td><td class=\"stages\">1908 · 1931</td>"
                    "<td class=\"luck\"><span class=\"pending\">считается</span></td>"
                    "<td class=\"score\"><span class=\"pending\">считается</span></td>"
                    "<td class=\"n\">3</td><td class=\"n\">4</td><td class=\"n\">5</td><td class=\"n\">6</td>"
                    "<td class=\"date\"><time datetime=\"2025-12-19T11:37:12Z\">19.12.2025</time></td></tr>"));
}

TEST(HallTablePage, StagesReadAsTheirYearsOrADash) {
    struct Case {
        std::uint8_t Stage;
        std::array<std::int32_t, 3> Years;
        const char* Cell;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, "<td class=\"stages\">—</td>"},
        {1, {1908, 0, 0}, "<td class=\"stages\">1908</td>"},
        {3, {1908, 1931, 1977}, "<td class=\"stages\">1908 · 1931 · 1977</td>"},
    };
    for (const Case& c : cases) {
        TableView view = ViewOf(EntryOrder::ByScore, 1, 50, 1);
        view.Rows[0].Entry.Stage = c.Stage;
        view.Rows[0].Entry.StageYears = c.Years;
        EXPECT_TRUE(Has(TablePageHtml(view), c.Cell)) << c.Cell;
    }
}

// Each page says where it is and links the pages around it, in its order.
TEST(HallTablePage, PagingLinksThePagesAroundInTheSameOrder) {
    struct Case {
        EntryOrder Order;
        std::int64_t Page, Total;
        const char* Where;
        const char* Back;     // the link back, or the dimmed word
        const char* Forward;
    };
    const Case cases[] = {
        {EntryOrder::ByScore, 1, 25, "Страница 1 из 3", "<span class=\"off\">← Назад</span>",
         "<a href=\"/?order=score&amp;page=2\" rel=\"next\">Вперёд →</a>"},
        {EntryOrder::ByScore, 2, 25, "Страница 2 из 3", "<a href=\"/?order=score&amp;page=1\" rel=\"prev\">← Назад</a>",
         "<a href=\"/?order=score&amp;page=3\" rel=\"next\">Вперёд →</a>"},
        {EntryOrder::ByDate, 3, 25, "Страница 3 из 3", "<a href=\"/?order=date&amp;page=2\" rel=\"prev\">← Назад</a>",
         "<span class=\"off\">Вперёд →</span>"},
        {EntryOrder::ByDate, 1, 10, "Страница 1 из 1", "<span class=\"off\">← Назад</span>",
         "<span class=\"off\">Вперёд →</span>"},
    };
    for (const Case& c : cases) {
        const std::string page = TablePageHtml(ViewOf(c.Order, c.Page, 10, c.Total));
        SCOPED_TRACE(c.Where);
        EXPECT_TRUE(Has(page, c.Where));
        EXPECT_TRUE(Has(page, c.Back));
        EXPECT_TRUE(Has(page, c.Forward));
    }
    // The last page holds what is left, ranked on from the pages before.
    const std::string last = TablePageHtml(ViewOf(EntryOrder::ByScore, 3, 10, 25));
    EXPECT_TRUE(Has(last, "<title>Тихоград — Зал славы, страница 3</title>"));
    EXPECT_TRUE(Has(last, "<td class=\"place\">21</td>"));
    EXPECT_TRUE(Has(last, "<td class=\"place\">25</td>"));
    EXPECT_FALSE(Has(last, "<td class=\"place\">26</td>"));
    EXPECT_FALSE(Has(last, "<td class=\"place\">20</td>"));
}

TEST(HallTablePage, TheOrderShownIsMarkedAndTheOtherIsALink) {
    const std::string byScore = TablePageHtml(ViewOf(EntryOrder::ByScore, 1, 10, 3));
    EXPECT_TRUE(Has(byScore, "<strong aria-current=\"page\">по счёту</strong>"));
    EXPECT_TRUE(Has(byScore, "<a href=\"/?order=date\">по дате</a>"));
    EXPECT_TRUE(Has(byScore, "<caption>Лучшие по счёту</caption>"));
    const std::string byDate = TablePageHtml(ViewOf(EntryOrder::ByDate, 1, 10, 3));
    EXPECT_TRUE(Has(byDate, "<a href=\"/?order=score\">по счёту</a>"));
    EXPECT_TRUE(Has(byDate, "<strong aria-current=\"page\">по дате</strong>"));
    EXPECT_TRUE(Has(byDate, "<caption>Последние принятые — первыми</caption>"));
}

TEST(HallTablePage, AnEmptyHallSaysSoAndHasNoTable) {
    const std::string page = TablePageHtml(ViewOf(EntryOrder::ByScore, 1, 50, 0));
    EXPECT_TRUE(Has(page, "В зале пока никого нет."));
    EXPECT_FALSE(Has(page, "<table"));
    EXPECT_FALSE(Has(page, "Страница"));
}

TEST(HallTablePage, APageBeyondTheEndSaysHowManyThereAreAndLinksBack) {
    TableView view = ViewOf(EntryOrder::ByDate, 9, 10, 25);
    ASSERT_TRUE(view.Rows.empty());
    const std::string page = TablePageHtml(view);
    EXPECT_TRUE(Has(page, "На странице 9 никого нет: в зале страниц всего 3."));
    EXPECT_TRUE(Has(page, "<a href=\"/?order=date\">К первой странице</a>"));
    EXPECT_TRUE(Has(page, "<a href=\"/?order=date&amp;page=3\" rel=\"prev\">← Назад</a>"));
    EXPECT_TRUE(Has(page, "<span class=\"off\">Вперёд →</span>"));
    EXPECT_FALSE(Has(page, "<table"));
}

}  // namespace
}  // namespace tg::hall
