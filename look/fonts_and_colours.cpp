/*
 * Turns point sizes into pixel sizes and builds the sans and narrow fonts from family lists that
 * are looked up once and then reused.
 */
#include "look/fonts_and_colours.h"

#include <cmath>

namespace tg {

// Rounds to the nearest pixel: 9 points give exactly 12, and 10 points give 13.33, so 13.
int PointsToPixels(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont GameFont(const QStringList& families, double points, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

QStringList SansFaces() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("PT Sans"), QStringLiteral("DejaVu Sans")};
}

QStringList NarrowFaces() {
    return {QStringLiteral("Haettenschweiler"), QStringLiteral("PT Sans Narrow"),
            QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
}

QStringList SansFamilies() {
    // The lookup runs on the first call only; later calls return the stored list, so a face
    // installed while the program runs is not picked up.
    static const QStringList families = FirstInstalledFamily(SansFaces(), InstalledFamilies());
    return families;
}

QStringList NarrowFamilies() {
    static const QStringList families = FirstInstalledFamily(NarrowFaces(), InstalledFamilies());
    return families;
}

QFont SansFont(double points, bool bold) { return GameFont(SansFamilies(), points, bold); }

QFont NarrowFont(double points, bool bold) { return GameFont(NarrowFamilies(), points, bold); }

}  // namespace tg
