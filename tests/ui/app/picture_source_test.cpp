// The pictures the windows get: at the pixel ratio of the screen, decoded in
// advance or on the spot.
#include "ui/app/picture_source.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tg::ui {
namespace {

struct RatioCase {
    qreal Ratio;
    QSize Pixels;  // of an 800 x 600 picture
};

const RatioCase kRatios[] = {{1.0, {800, 600}}, {1.5, {1200, 900}}, {2.0, {1600, 1200}}};

TEST(PictureSource, GivesEachPictureAtTheRatioAskedFor) {
    QStringList errors;
    PictureSource source([&errors](const QString& e) { errors << e; });
    for (const RatioCase& c : kRatios) {
        const QImage image = source.Take(Picture::Naming, c.Ratio);
        EXPECT_EQ(image.size(), c.Pixels) << c.Ratio;
        EXPECT_EQ(image.devicePixelRatio(), c.Ratio);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(800, 600)) << c.Ratio;
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

// A picture decoded in advance for one screen is not handed to another one.
TEST(PictureSource, APrefetchedPictureFollowsTheRatioItIsTakenAt) {
    PictureSource source;
    const qreal screen = ScreenPixelRatio();
    source.Prefetch({Picture::Victory, Picture::Menu});
    const QImage asPrefetched = source.Take(Picture::Victory, screen);
    EXPECT_EQ(asPrefetched.devicePixelRatio(), screen);
    EXPECT_EQ(asPrefetched.deviceIndependentSize(), QSizeF(580, 200));
    const qreal other = screen == 2.0 ? 1.0 : 2.0;
    const QImage elsewhere = source.Take(Picture::Menu, other);
    EXPECT_EQ(elsewhere.devicePixelRatio(), other);
    EXPECT_EQ(elsewhere.size(), QSize(800, 600) * other);
}

// Offscreen, the screen's ratio is 1: the windows get the pictures at their
// own size, exactly as decoded.
TEST(PictureSource, AtRatioOneThePicturesAreTheSingleOnes) {
    PictureSource source;
    ASSERT_EQ(ScreenPixelRatio(), 1.0);
    const QImage image = source.Take(Picture::Splash);
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(image.devicePixelRatio(), 1.0);
    EXPECT_EQ(image, LoadPicture(Picture::Splash).Image.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace tg::ui
