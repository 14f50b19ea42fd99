// The fonts and the field colour that the help window shares with the
// game's screens: the faces the screens were designed with, then installed
// Cyrillic faces, sized in pixels so the fixed 800×600 layout looks the same
// on every screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include <cmath>

#include "help/font_families.h"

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

// The face of the texts, the menus and the help window, in the order of preference.
inline QStringList SansFaces() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("PT Sans"), QStringLiteral("DejaVu Sans")};
}

// The narrow display face of the game screen's header, treasury and graphs.
inline QStringList NarrowFaces() {
    return {QStringLiteral("Haettenschweiler"), QStringLiteral("PT Sans Narrow"),
            QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
}

// The families the fonts ask for: the first installed face of each list.
inline QStringList SansFamilies() {
    static const QStringList families = FirstInstalledFamily(SansFaces(), InstalledFamilies());
    return families;
}

inline QStringList NarrowFamilies() {
    static const QStringList families = FirstInstalledFamily(NarrowFaces(), InstalledFamilies());
    return families;
}

inline QFont SansFont(double points, bool bold = false) { return GameFont(SansFamilies(), points, bold); }

inline QFont NarrowFont(double points, bool bold = false) { return GameFont(NarrowFamilies(), points, bold); }

// The light green under everything the player types or reads in a field:
// the spin fields, the city-name field and the help text.
inline constexpr QRgb FieldBackground = 0xFFC0DCC0;  // 192, 220, 192

}  // namespace tg
