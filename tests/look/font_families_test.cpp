// The game's faces: each resolved to the first installed family of its list,
// asked for alone, so fontconfig never searches for a face that is missing.
#include "look/fonts_and_colours.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

namespace tg {
namespace {

struct ResolveCase {
    const char* What;
    QStringList Installed;
    QStringList Expected;
};

TEST(FontFamilies, TheFirstInstalledOfTheListIsAskedForAlone) {
    const QStringList wanted = {QStringLiteral("MS Sans Serif"), QStringLiteral("PT Sans"),
                                QStringLiteral("DejaVu Sans")};
    const ResolveCase cases[] = {
        {"named face installed", {"DejaVu Sans", "MS Sans Serif", "PT Sans"}, {"MS Sans Serif"}},
        {"named face missing", {"DejaVu Sans", "PT Sans"}, {"PT Sans"}},
        {"only the last", {"Noto Sans", "DejaVu Sans"}, {"DejaVu Sans"}},
        {"other case", {"pt sans"}, {"PT Sans"}},
        {"none installed", {"Noto Sans"}, wanted},
        {"no fonts at all", {}, wanted},
    };
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(FirstInstalledFamily(wanted, c.Installed), c.Expected) << c.What;
    }
}

// Worked out here through the font database's own look-up, one face at a time.
QString FirstInstalled(const QStringList& faces) {
    for (const QString& face : faces) {
        if (QFontDatabase::hasFamily(face)) return face;
    }
    return {};
}

TEST(FontFamilies, TheGameFontsNameOnlyTheFamilyThatDraws) {
    struct Face {
        const char* What;
        QStringList Faces;
        QFont Font;
    };
    const Face faces[] = {{"sans", SansFaces(), SansFont(12, true)}, {"narrow", NarrowFaces(), NarrowFont(18, true)}};
    for (const Face& face : faces) {
        const QString expected = FirstInstalled(face.Faces);
        if (expected.isEmpty()) {
            EXPECT_EQ(face.Font.families(), face.Faces) << face.What;
            continue;
        }
        EXPECT_EQ(face.Font.families(), QStringList{expected}) << face.What;
        EXPECT_EQ(QFontInfo(face.Font).family(), expected) << face.What;
    }
}

}  // namespace
}  // namespace tg
