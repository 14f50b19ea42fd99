// The painted game screen: its texts, where they go, and the graph heights
// read back from the painted pixels.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

#include "sim/new_game.h"
#include "ui/game_screen/game_screen_painter.h"
#include "ui/game_screen/graph_panels.h"

namespace tg::ui {
namespace {

// Tests the game screen at two depths: the item list of LayoutGameScreen is compared with
// positions worked out from font metrics, and the result of PaintGameScreen is read back pixel by
// pixel. The tests rely on the order of that list: header shadow, header, treasury shadow,
// treasury, one item per enterprise, then a label and a curve for each graph. So graph i has its
// label at 4 + 2 * i only while the city has no enterprises. A plain dark picture underneath keeps
// stage art out of the pixel counts.
constexpr QRgb Dark = 0xFF101018;

// The curve heights expected below depend on the starting numbers of InitNewGame. The name is set
// after that call, so the header's text and width stay known.
TSity NewVillage() {
    TSity city;
    EnterpriseNameList names;
    PolicyFields fields(city);
    InitNewGame(city, names, fields);
    city.CityName = "Иван-град";
    return city;
}

QImage DarkPicture() {
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Dark);
    return picture;
}

QImage Painted(const TSity& city) {
    QImage buffer(800, 600, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; white, unlike Dark, would show wherever the painter
    // left a gap.
    buffer.fill(Qt::white);
    QPainter painter(&buffer);
    PaintGameScreen(painter, DarkPicture(), city);
    return buffer;
}

bool IsCurve(const QImage& image, int x, int y) { return image.pixel(x, y) == screen_colour::GraphCurve; }

// The rows of column x that hold curve pixels within one panel (panels in
// the same column share their x).
std::vector<int> CurveRows(const QImage& image, const GraphPanel& panel, int x) {
    std::vector<int> rows;
    // A full-scale curve stands 80 rows up, so starting at 110 still catches stray pixels above
    // it, while the limited span keeps the other panels of the column out.
    for (int y = panel.Base - 110; y <= panel.Base + 4; ++y)
        if (IsCurve(image, x, y)) rows.push_back(y);
    return rows;
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= bounds:
// QRect(100, 15, 300, 35) covers columns 100 to 399 and rows 15 to 49.
int CountPixels(const QImage& image, QRect area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

// Small glyphs are smoothed, so few of their pixels have the text's exact
// colour: count the ones mostly of it.
int CountCyanish(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The dark picture (red 16, green 16, blue 24) fails on green and white fails on red,
            // so neither background is counted.
            n += qRed(p) < 60 && qGreen(p) > 120 && qBlue(p) > 120;
        }
    return n;
}

// Both lookups are checked: at() throws on a short list and std::get throws when the item is a
// curve, so a changed order fails the test. The reference points into items, which must outlive
// it.
const ScreenText& TextAt(const std::vector<ScreenItem>& items, std::size_t i) {
    return std::get<ScreenText>(items.at(i));
}

TEST(GameScreenTexts, ReadAsThePlayerSeesThem) {
    TSity city = NewVillage();
    EXPECT_EQ(HeaderText(city), QStringLiteral("Иван-град (1900г.)"));
    city.Finance = -120;
    // The line shows one less than the timer, so 14 reads as (13), and a timer of 0 drops the
    // brackets. TreasuryBalanceText leaves the countdown out even at 14.
    city.DebtTimer = 14;
    EXPECT_EQ(TreasuryBalanceText(city), QStringLiteral("Финансы: -120"));
    EXPECT_EQ(TreasuryLineText(city), QStringLiteral("Финансы: -120 (13)"));
    city.DebtTimer = 0;
    EXPECT_EQ(TreasuryLineText(city), QStringLiteral("Финансы: -120"));
    EXPECT_EQ(EnterpriseRowText({"Такси \"Бриз\"", -7, 1950, 12}), QStringLiteral("Такси \"Бриз\" (прибыль: -7)"));
}

TEST(GameScreenLayout, HeaderAndShadowAreCentredOnTheStrip) {
    const TSity city = NewVillage();
    const QImage buffer = DarkPicture();
    const GameScreenFonts fonts;
    const auto items = LayoutGameScreen(city, fonts, &buffer);
    const QFontMetrics m(fonts.Of(ScreenFont::Header), &buffer);
    const int w = m.horizontalAdvance(QStringLiteral("Иван-град (1900г.)"));
    const int h = m.height();
    // The shadow precedes the text in the list, two pixels right of it and below it. The halves
    // are whole-number divisions: a width of 101 gives 50.
    EXPECT_EQ(TextAt(items, 0).TopLeft, QPoint(252 - w / 2, 12 - h / 2));
    EXPECT_EQ(TextAt(items, 0).Colour, screen_colour::HeaderShadow);
    EXPECT_EQ(TextAt(items, 1).TopLeft, QPoint(250 - w / 2, 10 - h / 2));
    EXPECT_EQ(TextAt(items, 1).Colour, screen_colour::Header);
    EXPECT_EQ(TextAt(items, 1).Text, QStringLiteral("Иван-град (1900г.)"));
}

TEST(GameScreenLayout, CrisisCountdownRunsOnRightOfTheBalance) {
    TSity city = NewVillage();
    city.Finance = -120;
    const QImage buffer = DarkPicture();
    const GameScreenFonts fonts;
    const QFontMetrics m(fonts.Of(ScreenFont::Treasury), &buffer);
    // Only the balance is measured, without the countdown. Both layouts are held to this one
    // width, so the amount stays in place when a crisis begins and "(13)" is added at its right
    // end.
    const int w = m.horizontalAdvance(QStringLiteral("Финансы: -120"));
    const int h = m.height();

    const auto calm = LayoutGameScreen(city, fonts, &buffer);
    EXPECT_EQ(TextAt(calm, 2).Text, QStringLiteral("Финансы: -120"));
    EXPECT_EQ(TextAt(calm, 2).Colour, screen_colour::TreasuryShadow);
    EXPECT_EQ(TextAt(calm, 3).Colour, screen_colour::Treasury);

    city.DebtTimer = 14;
    const auto crisis = LayoutGameScreen(city, fonts, &buffer);
    EXPECT_EQ(TextAt(crisis, 2).Text, QStringLiteral("Финансы: -120 (13)"));
    EXPECT_EQ(TextAt(crisis, 3).Text, QStringLiteral("Финансы: -120 (13)"));
    EXPECT_EQ(TextAt(crisis, 2).Colour, screen_colour::TreasuryShadow);
    EXPECT_EQ(TextAt(crisis, 3).Colour, screen_colour::Debt);
    for (const auto* items : {&calm, &crisis}) {
        EXPECT_EQ(TextAt(*items, 2).TopLeft, QPoint(252 - w / 2, 35 - h / 2));
        EXPECT_EQ(TextAt(*items, 3).TopLeft, QPoint(250 - w / 2, 33 - h / 2));
    }
}

TEST(GameScreenLayout, EnterpriseRowsAreCentredOneTextHeightApart) {
    TSity city = NewVillage();
    city.Enterprises = {{"Пекарня", 40, 1901, 30}, {"Банк \"Инвест\"", 125, 1902, 50}};
    city.EnterpriseCount = 2;
    const QImage buffer = DarkPicture();
    const GameScreenFonts fonts;
    const QFontMetrics m(fonts.Of(ScreenFont::Enterprise), &buffer);
    const auto items = LayoutGameScreen(city, fonts, &buffer);
    const int h = m.height();
    const QString rows[] = {QStringLiteral("Пекарня (прибыль: 40)"), QStringLiteral("Банк \"Инвест\" (прибыль: 125)")};
    for (int i = 0; i < 2; ++i) {
        const ScreenText& row = TextAt(items, 4 + static_cast<std::size_t>(i));
        EXPECT_EQ(row.Text, rows[i]);
        EXPECT_EQ(row.Colour, screen_colour::Enterprise);
        EXPECT_EQ(row.TopLeft, QPoint(650 - m.horizontalAdvance(rows[i]) / 2, 490 + i * h - h / 2));
    }
    // Then the graphs: a label and a curve for each of the ten.
    EXPECT_EQ(items.size(), 4u + 2u + 2u * HistoryCount);
}

TEST(GraphGeometry, HeightsAndRounding) {
    // Panels 0 and 2 stand for two ways of scaling: the first divides by the largest value, the
    // second by the largest value plus 1, as the GraphDivisor checks at the end show.
    const GraphPanel& population = GraphPanels[0];
    const GraphPanel& crime = GraphPanels[2];
    struct Case { const GraphPanel* panel; std::int32_t divisor, value, height; };
    const Case cases[] = {
        {&population, 25, 25, 80},   // a value equal to the divisor fills the panel
        {&crime, 7, 6, 69},          // 480 / 7 = 68.57
        {&crime, 26, 25, 77},        // 2000 / 26 = 76.9
        {&crime, 21, 20, 76},        // 1600 / 21 = 76.2
        {&crime, 351, 350, 80},      // 28000 / 351 = 79.8
        {&crime, 1, 0, 0},
        {&crime, 160, 1, 0},         // 0.5 goes to the even 0
        {&crime, 160, 3, 2},         // 1.5 goes to the even 2
        {&crime, 11, -5, -36},       // below the base line, not clipped
        {&population, 0, 0, 0},      // nothing above 0: the base line
        {&population, 0, -40, 0},    // ... negative values too
    };
    // Rows grow downwards, so subtracting from the base line makes heights above it positive. For
    // -5 over 11, 80 * -5 / 11 = -36.4 rounds to -36, which is 36 rows below the line.
    for (const Case& c : cases)
        EXPECT_EQ(c.panel->Base - GraphY(*c.panel, c.divisor, c.value), c.height)
            << c.divisor << " " << c.value;
    HistorySeries series;
    // With every value below 0 the maximum counts as 0, which gives the divisors 0 and 0 + 1.
    // GraphY must therefore accept a divisor of 0, as the cases above require.
    series.Fill(-3);
    EXPECT_EQ(GraphDivisor(population, series), 0);
    EXPECT_EQ(GraphDivisor(crime, series), 1);
    series[4] = 12;
    EXPECT_EQ(GraphDivisor(population, series), 12);
    EXPECT_EQ(GraphDivisor(crime, series), 13);
}

// The new village's flat curves, read from the pixels: 80, 69, 77, 76, 80 and
// 0 pixels above their base lines.
TEST(GameScreenPixels, NewGameCurveHeights) {
    const QImage image = Painted(NewVillage());
    // In the order of GraphPanels. Where the divisor is the maximum plus 1, a flat curve can fall
    // short of 80: in the crime panel 25 stands 80 * 25 / 26 = 77 high.
    const int heights[HistoryCount] = {80, 69, 77, 0, 76, 0, 0, 0, 0, 80};
    for (std::size_t i = 0; i < HistoryCount; ++i) {
        const GraphPanel& panel = GraphPanels[i];
        // The first, a middle and the last painted column. Comparing the whole vector demands
        // exactly one curve pixel in each, so a thicker line or a stray dot fails too.
        for (int x : {panel.X0, panel.X0 + 50, panel.X0 + 98})
            EXPECT_EQ(CurveRows(image, panel, x), std::vector<int>{panel.Base - heights[i]}) << "panel " << i << " x " << x;
        // The twelve months cover 99 pixels: the last point itself is left out.
        EXPECT_FALSE(IsCurve(image, panel.X0 - 1, panel.Base - heights[i]));
        EXPECT_FALSE(IsCurve(image, panel.X0 + 99, panel.Base - heights[i]));
    }
}

TEST(GameScreenPixels, RisingSeriesPassesThroughEveryMonth) {
    TSity city = NewVillage();
    for (std::size_t k = 1; k <= 12; ++k) {
        city.History[HistPopulation][k] = static_cast<std::int32_t>(10 * k);
        // In month 1, 80 * -30 / 300 = -8 puts the curve 8 rows below the base line at 445. A
        // divisor of 301 rounds to the same -8.
        city.History[HistFood][k] = static_cast<std::int32_t>(30 * k) - 60;  // from -30 up to 300
    }
    const QImage image = Painted(city);
    for (const GraphPanel& panel : {GraphPanels[0], GraphPanels[9]}) {
        const HistorySeries& values = city.History[panel.Series];
        const std::int32_t divisor = GraphDivisor(panel, values);
        // Stops at 11 because the point of month 12 falls on the column the curve leaves out.
        for (int k = 1; k <= 11; ++k) {
            const int y = GraphY(panel, divisor, values[static_cast<std::size_t>(k)]);
            EXPECT_TRUE(IsCurve(image, GraphX(panel, k), y)) << "series " << panel.Series << " month " << k;
        }
    }
    // 80 * 10 / 120 = 6.67: the oldest month stands 7 pixels up, the newest 80.
    EXPECT_EQ(GraphY(GraphPanels[0], 120, 10), 153);
    EXPECT_EQ(GraphY(GraphPanels[0], 120, 120), 80);
    // The food graph dips below its base line for its first month.
    EXPECT_TRUE(IsCurve(image, 10, 445 + 8));
}

TEST(GameScreenPixels, NewestValueIsWrittenWhereTheCurveEnds) {
    const TSity city = NewVillage();
    const QImage image = Painted(city);
    const QImage buffer = DarkPicture();
    const GameScreenFonts fonts;
    const auto items = LayoutGameScreen(city, fonts, &buffer);
    const QFontMetrics m(fonts.Of(ScreenFont::GraphValue), &buffer);
    const ScreenText& food = TextAt(items, 4 + 2 * 9);
    EXPECT_EQ(food.Text, QStringLiteral("350"));
    EXPECT_EQ(food.TopLeft, QPoint(10 + 99, 445 - 80));
    EXPECT_EQ(food.Colour, screen_colour::GraphValue);
    const QRect box(food.TopLeft, QSize(m.horizontalAdvance(food.Text), m.height()));
    EXPECT_GT(CountCyanish(image, box), 10);
    // The equal box just above must hold no text, which shows that the label hangs down from
    // TopLeft; drawn from a font base line, it would land up there.
    EXPECT_EQ(CountCyanish(image, box.translated(0, -box.height())), 0);
}

// The label of each graph's newest value, as laid out on `buffer`.
std::vector<QRect> GraphLabelBoxes(const TSity& city, const QImage& buffer) {
    const GameScreenFonts fonts;
    const auto items = LayoutGameScreen(city, fonts, &buffer);
    const QFontMetrics m(fonts.Of(ScreenFont::GraphValue), &buffer);
    std::vector<QRect> boxes;
    for (std::size_t i = 0; i < HistoryCount; ++i) {
        // Each enterprise would push the labels one item further, so the city passed in must have
        // none.
        const ScreenText& label = TextAt(items, 4 + 2 * i);
        boxes.emplace_back(label.TopLeft, QSize(m.horizontalAdvance(label.Text), m.height()));
    }
    return boxes;
}

// Slot 12 is the newest month, the one the label shows; the earlier months keep the new village's
// values.
TSity WithNewestValue(std::int32_t value) {
    TSity city = NewVillage();
    for (auto& series : city.History) series[12] = value;
    return city;
}

// Up to three digits a label starts exactly where its curve ends.
TEST(GameScreenLayout, ShortValuesStartWhereTheCurveEnds) {
    // The second buffer comes from a lambda called on the spot, because setDevicePixelRatio
    // returns nothing to put in the list. Its pixels stay unfilled: it only serves to measure at
    // ratio 2.
    for (const QImage& buffer : {DarkPicture(), [] {
             QImage dense(1600, 1200, QImage::Format_RGB32);
             dense.setDevicePixelRatio(2);
             return dense;
         }()}) {
        for (const std::int32_t value : {0, 1, 7, 42, 350, 999, -5, -99}) {
            const std::vector<QRect> boxes = GraphLabelBoxes(WithNewestValue(value), buffer);
            for (std::size_t i = 0; i < HistoryCount; ++i)
                EXPECT_EQ(boxes[i].left(), GraphPanels[i].X0 + 99)
                    << "value " << value << " panel " << i << " ratio " << buffer.devicePixelRatio();
        }
    }
}

// Wider values move left, but only as far as they must, and never out of
// their panel's borders (nor over the next panel).
TEST(GameScreenLayout, EveryValueStaysInsideItsPanel) {
    const QImage buffer = DarkPicture();
    for (const std::int32_t value : {1, 999, 1000, 12345, 123456, -99999, 999999}) {
        const std::vector<QRect> boxes = GraphLabelBoxes(WithNewestValue(value), buffer);
        for (std::size_t i = 0; i < HistoryCount; ++i) {
            const GraphPanel& panel = GraphPanels[i];
            const QRect& box = boxes[i];
            SCOPED_TRACE(testing::Message() << "value " << value << " panel " << i);
            EXPECT_GT(box.left(), panel.Left);
            EXPECT_LT(box.right(), panel.Right);
            // A label that has left the curve's end must touch the last free column, so it moved
            // no further than needed.
            EXPECT_TRUE(box.left() == panel.X0 + 99 || box.right() == panel.Right - 1) << box.left();
        }
    }
}

TEST(GraphGeometry, LabelColumnForItsWidth) {
    const GraphPanel& police = GraphPanels[3];  // x0 385, borders 378 and 500
    struct Case { std::int32_t width, x; };
    // The label starts at 385 + 99 = 484 while it fits: 484 + 16 = 500. From 17 on it starts at
    // 500 - width, so 40 gives 460. The lower limit is 378 + 1 = 379, reached at 121; a width of
    // 500 still starts there and runs over the right border.
    const Case cases[] = {{0, 484}, {10, 484}, {16, 484}, {17, 483}, {40, 460}, {121, 379}, {500, 379}};
    for (const Case& c : cases) EXPECT_EQ(GraphLabelX(police, c.width), c.x) << c.width;
}

TEST(GameScreenPixels, TreasuryTurnsRedInACrisis) {
    TSity city = NewVillage();
    city.Finance = -120;
    const QRect strip(100, 15, 300, 35);
    const QImage calm = Painted(city);
    EXPECT_EQ(CountPixels(calm, strip, screen_colour::Debt), 0);
    EXPECT_GT(CountPixels(calm, strip, screen_colour::Treasury), 20);
    city.DebtTimer = 14;
    const QImage crisis = Painted(city);
    EXPECT_GT(CountPixels(crisis, strip, screen_colour::Debt), 20);
    EXPECT_EQ(CountPixels(crisis, strip, screen_colour::Treasury), 0);
    EXPECT_GT(CountPixels(crisis, strip, screen_colour::TreasuryShadow), 20);
}

TEST(GameScreenPixels, HeaderAndEnterprisesArePainted) {
    TSity city = NewVillage();
    EXPECT_EQ(CountPixels(Painted(city), QRect(500, 470, 300, 100), screen_colour::Enterprise), 0);
    city.Enterprises = {{"Пекарня", 40, 1901, 30}, {"Сталь-гвоздь", 95, 1902, 50}};
    city.EnterpriseCount = 2;
    const QImage image = Painted(city);
    EXPECT_GT(CountPixels(image, QRect(550, 478, 200, 12), screen_colour::Enterprise), 20);
    EXPECT_GT(CountPixels(image, QRect(550, 495, 200, 12), screen_colour::Enterprise), 20);
    EXPECT_GT(CountPixels(image, QRect(150, 0, 200, 25), screen_colour::Header), 20);
    EXPECT_GT(CountPixels(image, QRect(150, 0, 200, 28), screen_colour::HeaderShadow), 20);
}

// On a high-density screen the buffer has twice the pixels; the layout keeps
// its 800 x 600 coordinates and the curve becomes two device pixels thick.
TEST(GameScreenPixels, ScaledBufferKeepsTheLayout) {
    QImage buffer(1600, 1200, QImage::Format_RGB32);
    buffer.setDevicePixelRatio(2);
    {
        QPainter painter(&buffer);
        PaintGameScreen(painter, DarkPicture(), NewVillage());
    }
    std::vector<int> rows;
    // These are device pixels: column 2 * 60 is layout column 60, and rows below 400 are the
    // layout's upper 200, which keeps the lower panels out. A curve at layout row 80 covers device
    // rows 160 and 161.
    for (int y = 0; y < 400; ++y)
        if (buffer.pixel(2 * 60, y) == screen_colour::GraphCurve) rows.push_back(y);
    EXPECT_EQ(rows, (std::vector<int>{160, 161}));
    // This is device pixel (1400, 600), out of reach of a picture drawn at its own 800 x 600
    // pixels.
    EXPECT_EQ(buffer.pixel(2 * 700, 2 * 300), Dark);  // the picture is scaled up to fill the buffer
}

TEST(GameScreenPixels, WildValuesFromADamagedSaveDoNotBreakThePainter) {
    TSity city = NewVillage();
    constexpr std::int32_t Lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Hi = std::numeric_limits<std::int32_t>::max();
    // The months run Hi, 0, Lo and repeat, so the newest is Lo. Neither 80 * Hi nor Hi + 1 fits in
    // 32 bits, so scaling these values needs wider arithmetic.
    for (auto& series : city.History)
        for (std::size_t k = 1; k <= 12; ++k) series[k] = k % 3 == 0 ? Lo : (k % 3 == 1 ? Hi : 0);
    city.Finance = Lo;
    city.DebtTimer = 255;
    city.EnterpriseCount = 4;  // more than the list holds: only the list is read
    city.Enterprises = {{"Пекарня", Hi, 0, 0}};
    const QImage image = Painted(city);
    EXPECT_EQ(image.size(), QSize(800, 600));
}

}  // namespace
}  // namespace tg::ui
