#include "ui/game_screen/game_screen_painter.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

#include "ui/game_screen/graph_panels.h"
#include "look/fonts_and_colours.h"

namespace tg::ui {

QString HeaderText(const TSity& city) {
    return QString::fromStdString(city.CityName) + QStringLiteral(" (") + QString::number(city.Year) +
           QStringLiteral("г.)");
}

QString TreasuryBalanceText(const TSity& city) {
    return QStringLiteral("Финансы: ") + QString::number(city.Finance);
}

QString TreasuryLineText(const TSity& city) {
    QString line = TreasuryBalanceText(city);
    if (city.DebtTimer != 0)
        line += QStringLiteral(" (") + QString::number(int{city.DebtTimer} - 1) + QStringLiteral(")");
    return line;
}

QString EnterpriseRowText(const TPredpriatie& firm) {
    return QString::fromStdString(firm.Name) + QStringLiteral(" (прибыль: ") + QString::number(firm.Income) +
           QStringLiteral(")");
}

GameScreenFonts::GameScreenFonts()
    : Faces{NarrowFont(18, true), NarrowFont(15, true), SansFont(11, true), NarrowFont(9, false)} {}

namespace {

// A text and its shadow, both placed from the width and height of `measured`
// around the centre (cx, cy): the shadow 2 pixels down and to the right.
void AddShadowedText(std::vector<ScreenItem>& items, const QFontMetrics& metrics, ScreenFont font,
                     const QString& measured, const QString& shown, QRgb shadow, QRgb colour, int cx, int cy) {
    const int halfW = metrics.horizontalAdvance(measured) / 2;
    const int halfH = metrics.height() / 2;
    items.push_back(ScreenText{shown, font, shadow, QPoint(cx + 2 - halfW, cy + 2 - halfH)});
    items.push_back(ScreenText{shown, font, colour, QPoint(cx - halfW, cy - halfH)});
}

void AddHeader(std::vector<ScreenItem>& items, const TSity& city, const GameScreenFonts& fonts,
               const QPaintDevice* device) {
    const QFontMetrics metrics(fonts.Of(ScreenFont::Header), device);
    const QString header = HeaderText(city);
    AddShadowedText(items, metrics, ScreenFont::Header, header, header, screen_colour::HeaderShadow,
                    screen_colour::Header, 250, 10);
}

// In a debt crisis the countdown runs on to the right of the balance, which
// stays where it stands outside a crisis: the place is worked out from the
// balance alone.
void AddTreasury(std::vector<ScreenItem>& items, const TSity& city, const GameScreenFonts& fonts,
                 const QPaintDevice* device) {
    const QFontMetrics metrics(fonts.Of(ScreenFont::Treasury), device);
    const QRgb colour = city.DebtTimer != 0 ? screen_colour::Debt : screen_colour::Treasury;
    AddShadowedText(items, metrics, ScreenFont::Treasury, TreasuryBalanceText(city), TreasuryLineText(city),
                    screen_colour::TreasuryShadow, colour, 250, 33);
}

// Rows centred on x 650, one text height apart, the first centred on y 490.
void AddEnterprises(std::vector<ScreenItem>& items, const TSity& city, const GameScreenFonts& fonts,
                    const QPaintDevice* device) {
    const QFontMetrics metrics(fonts.Of(ScreenFont::Enterprise), device);
    const std::size_t count = std::min<std::size_t>(city.EnterpriseCount, city.Enterprises.size());
    for (std::size_t i = 0; i < count; ++i) {
        const QString row = EnterpriseRowText(city.Enterprises[i]);
        const int w = metrics.horizontalAdvance(row);
        const int h = metrics.height();
        const int top = 490 + static_cast<int>(i) * h - h / 2;
        items.push_back(ScreenText{row, ScreenFont::Enterprise, screen_colour::Enterprise, QPoint(650 - w / 2, top)});
    }
}

// Each graph: the newest value's label where the curve ends (moved left
// when it is too wide for the room there), then the curve.
void AddGraphs(std::vector<ScreenItem>& items, const TSity& city, const GameScreenFonts& fonts,
               const QPaintDevice* device) {
    const QFontMetrics metrics(fonts.Of(ScreenFont::GraphValue), device);
    for (const GraphPanel& panel : GraphPanels) {
        const HistorySeries& values = city.History[panel.Series];
        const std::int32_t divisor = GraphDivisor(panel, values);
        const std::int32_t newest = values[12];
        const QString label = QString::number(newest);
        const int x = GraphLabelX(panel, metrics.horizontalAdvance(label));
        items.push_back(ScreenText{label, ScreenFont::GraphValue, screen_colour::GraphValue,
                                   QPoint(x, GraphY(panel, divisor, newest))});
        ScreenCurve curve;
        for (int k = 1; k <= 12; ++k)
            curve.Points[static_cast<std::size_t>(k - 1)] =
                QPoint(GraphX(panel, k), GraphY(panel, divisor, values[static_cast<std::size_t>(k)]));
        items.push_back(curve);
    }
}

// A value from a damaged save can put a point billions of pixels away, which
// the rasteriser's fixed-point arithmetic cannot hold. A million pixels off
// the screen looks exactly the same: over the 9 pixels between two months the
// visible part of such a line moves by far less than a pixel.
int DrawableY(int y) {
    constexpr int Far = 1 << 20;
    return std::clamp(y, -Far, Far);
}

void DrawText(QPainter& painter, const ScreenText& text, int ascent) {
    painter.setPen(QColor::fromRgb(text.Colour));
    painter.drawText(QPoint(text.TopLeft.x(), DrawableY(text.TopLeft.y()) + ascent), text.Text);
}

void DrawCurve(QPainter& painter, const ScreenCurve& curve) {
    std::array<QPoint, 12> points;
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = QPoint(curve.Points[k].x(), DrawableY(curve.Points[k].y()));
    // A flat cap leaves out the very last pixel, as a pen moved from point
    // to point always did: the twelve months cover 99 pixels.
    painter.setPen(QPen(QColor::fromRgb(screen_colour::GraphCurve), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // A 1-pixel pen fills the pixel below and right of its points; on a
    // denser buffer the pen is wider than one device pixel and straddles the
    // point instead, so move it onto the middle of the layout's pixel.
    const bool dense = painter.device() && painter.device()->devicePixelRatio() != 1.0;
    if (dense) {
        painter.save();
        painter.translate(0.5, 0.5);
    }
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    if (dense) painter.restore();
}

}  // namespace

std::vector<ScreenItem> LayoutGameScreen(const TSity& city, const GameScreenFonts& fonts,
                                         const QPaintDevice* device) {
    std::vector<ScreenItem> items;
    items.reserve(4 + MaxEnterprises + 2 * HistoryCount);
    AddHeader(items, city, fonts, device);
    AddTreasury(items, city, fonts, device);
    AddEnterprises(items, city, fonts, device);
    AddGraphs(items, city, fonts, device);
    return items;
}

void DrawGameScreen(QPainter& painter, const QImage& background, const std::vector<ScreenItem>& items,
                    const GameScreenFonts& fonts) {
    painter.save();
    painter.drawImage(QPoint(0, 0), background);
    // Crisp 1-pixel curves as the screen was designed; smooth glyphs are fine.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    const ScreenFont* current = nullptr;
    int ascent = 0;
    for (const ScreenItem& item : items) {
        if (const auto* text = std::get_if<ScreenText>(&item)) {
            if (!current || *current != text->Font) {
                current = &text->Font;
                painter.setFont(fonts.Of(text->Font));
                ascent = painter.fontMetrics().ascent();
            }
            DrawText(painter, *text, ascent);
        } else {
            DrawCurve(painter, std::get<ScreenCurve>(item));
        }
    }
    painter.restore();
}

void PaintGameScreen(QPainter& painter, const QImage& background, const TSity& city) {
    const GameScreenFonts fonts;
    DrawGameScreen(painter, background, LayoutGameScreen(city, fonts, painter.device()), fonts);
}

}  // namespace tg::ui
