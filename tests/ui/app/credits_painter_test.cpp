// The credits screen: the picture leaves room for the version line, and the
// game paints the version of the build there.
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/app/credits_painter.h"
#include "ui/pictures/picture_loader.h"

namespace tg::ui {
namespace {

// Light pixels, as the credits' texts are, in a band of the picture.
int CountLight(const QImage& image, const QRect& band) {
    int n = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) n += qGray(image.pixel(x, y)) > 170;
    return n;
}

// Around the version's base line: from the cap height above it down to the
// descenders, between the title and the divider.
const QRect VersionBand(250, CreditsVersionBaseLine - 17, 300, 22);

TEST(CreditsVersion, NamesTheBuildsVersion) {
    const QString text = CreditsVersionText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^версия \\d+(\\.\\d+)+$")).match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(TG_VERSION))) << text.toStdString();
}

TEST(CreditsVersion, PaintedCentredInTheRoomThePictureLeaves) {
    const PictureLoad credits = LoadPicture(Picture::Credits);
    ASSERT_TRUE(credits.Ok()) << credits.Error.toStdString();
    QImage screen = credits.Image.convertToFormat(QImage::Format_RGB32);
    // The picture itself holds no version: nothing light in that band.
    EXPECT_EQ(CountLight(screen, VersionBand), 0);
    const QImage before = screen;
    {
        QPainter painter(&screen);
        PaintCredits(painter);
    }
    EXPECT_GT(CountLight(screen, VersionBand), 40);
    // Centred on x 400: as much light left of the middle as right of it, give or take a letter.
    const int left = CountLight(screen, QRect(250, VersionBand.top(), 150, VersionBand.height()));
    const int right = CountLight(screen, QRect(400, VersionBand.top(), 150, VersionBand.height()));
    EXPECT_LT(std::abs(left - right), (left + right) / 3) << left << " " << right;
    // Nothing else of the picture changes.
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (VersionBand.contains(x, y)) continue;
            ASSERT_EQ(screen.pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST(CreditsVersion, KeepsTheLayoutOnADenseBuffer) {
    QImage dense(1600, 1200, QImage::Format_RGB32);
    dense.setDevicePixelRatio(2);
    dense.fill(Qt::black);
    {
        QPainter painter(&dense);
        PaintCredits(painter);
    }
    const QImage plain = dense.scaled(800, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(CountLight(plain, VersionBand.adjusted(0, -2, 0, 2)), 20);
    EXPECT_EQ(CountLight(plain, QRect(0, 0, 800, VersionBand.top() - 3)), 0);
}

}  // namespace
}  // namespace tg::ui
