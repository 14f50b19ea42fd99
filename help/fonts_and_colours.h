// The fonts and the field colour that the help window shares with the
// game's screens: the faces the screens were designed with, then installed
// Cyrillic faces, sized in pixels so the fixed 800×600 layout looks the same
// on every screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include <cmath>

namespace tg {

// Point sizes are converted at 96 dpi, as the layout was drawn.
inline int PointsToPixels(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

// A face of the game: its families, in pixels converted from points.
inline QFont GameFont(const QStringList& families, double points, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

// The face of the texts, the menus and the help window.
inline QStringList SansFamilies() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("PT Sans"), QStringLiteral("DejaVu Sans")};
}

inline QFont SansFont(double points, bool bold = false) { return GameFont(SansFamilies(), points, bold); }

// The narrow display face of the game screen's header, treasury and graphs.
inline QFont NarrowFont(double points, bool bold = false) {
    return GameFont({QStringLiteral("Haettenschweiler"), QStringLiteral("PT Sans Narrow"),
                     QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")},
                    points, bold);
}

// The light green under everything the player types or reads in a field:
// the spin fields, the city-name field and the help text.
inline constexpr QRgb FieldBackground = 0xFFC0DCC0;  // 192, 220, 192

}  // namespace tg
