// The painted part of the game screen: the city's name and year, the
// treasury with the debt countdown, the enterprises and the ten graphs, drawn
// over the stage's background picture. The game window calls PaintGameScreen
// into its back buffer on a full repaint; the painted buttons come after it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <variant>
#include <vector>

#include "sim/city_state.h"

class QPaintDevice;
class QPainter;

namespace tg::ui {

// The texts, as the player reads them.
QString HeaderText(const TSity& city);                // Иван-град (1900г.)
QString TreasuryBalanceText(const TSity& city);       // Финансы: -120
QString TreasuryLineText(const TSity& city);          // Финансы: -120 (13) in a debt crisis
QString EnterpriseRowText(const TPredpriatie& firm);  // Пекарня (прибыль: 40)

// The colours of the painted texts and curves.
namespace screen_colour {
inline constexpr QRgb HeaderShadow = 0xFF84BB84;    // 132,187,132
inline constexpr QRgb Header = 0xFF008000;          // 0,128,0
inline constexpr QRgb TreasuryShadow = 0xFF8181EF;  // 129,129,239
inline constexpr QRgb Treasury = 0xFF1616AF;        // 22,22,175
inline constexpr QRgb Debt = 0xFFFF0000;            // 255,0,0
inline constexpr QRgb Enterprise = 0xFF18C10B;      // 24,193,11
inline constexpr QRgb GraphValue = 0xFF00FFFF;      // 0,255,255
inline constexpr QRgb GraphCurve = 0xFFFF0000;      // 255,0,0
}  // namespace screen_colour

enum class ScreenFont { Header, Treasury, Enterprise, GraphValue };

// The four faces of the painted screen, built once per repaint.
struct GameScreenFonts {
    GameScreenFonts();
    const QFont& Of(ScreenFont f) const { return Faces[static_cast<std::size_t>(f)]; }
    std::array<QFont, 4> Faces;
};

// One text, placed by its top-left corner.
struct ScreenText {
    QString Text;
    ScreenFont Font;
    QRgb Colour;
    QPoint TopLeft;
};

// One graph's twelve months, joined oldest to newest with a 1-pixel pen.
struct ScreenCurve {
    std::array<QPoint, 12> Points;
};

using ScreenItem = std::variant<ScreenText, ScreenCurve>;

// Everything the full repaint draws over the picture, in drawing order. Text
// is measured as it will be drawn on `device` (the back buffer).
std::vector<ScreenItem> LayoutGameScreen(const TSity& city, const GameScreenFonts& fonts,
                                         const QPaintDevice* device);

// Draws the items; the painter's pen, font and hints are left as they were.
void DrawGameScreen(QPainter& painter, const QImage& background, const std::vector<ScreenItem>& items,
                    const GameScreenFonts& fonts);

// The whole painted screen: background at (0, 0), then the items. For speed,
// give a background already in the back buffer's pixel format.
void PaintGameScreen(QPainter& painter, const QImage& background, const TSity& city);

}  // namespace tg::ui
