// The game's fonts: the faces its screens were designed with, then installed
// Cyrillic faces, sized in pixels so the fixed 800×600 layout looks the same
// on every screen.
#pragma once

#include <QFont>
#include <QStringList>

#include <cmath>

namespace tg::ui {

// Point sizes are converted at 96 dpi, as the layout was drawn.
inline int PointsToPixels(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

inline QFont SansFont(double points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("PT Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

// The narrow display face of the game screen's header, treasury and graphs.
inline QFont NarrowFont(double points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("Haettenschweiler"), QStringLiteral("PT Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

}  // namespace tg::ui
