// The fonts and the field colour that the help window shares with the
// game's screens: the faces the screens were designed with, then installed
// Cyrillic faces, sized in pixels so the fixed 800×600 layout looks the same
// on every screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include "look/font_families.h"

namespace tg {

// Point sizes are converted at 96 dpi, as the layout was drawn.
int PointsToPixels(double points);

// A face of the game: its families, in pixels converted from points.
QFont GameFont(const QStringList& families, double points, bool bold);

// The face of the texts, the menus and the help window, in the order of preference.
QStringList SansFaces();

// The narrow display face of the game screen's header, treasury and graphs.
QStringList NarrowFaces();

// The families the fonts ask for: the first installed face of each list.
QStringList SansFamilies();
QStringList NarrowFamilies();

QFont SansFont(double points, bool bold = false);
QFont NarrowFont(double points, bool bold = false);

// The light green under everything the player types or reads in a field:
// the spin fields, the city-name field and the help text.
inline constexpr QRgb FieldBackground = 0xFFC0DCC0;  // 192, 220, 192

}  // namespace tg
