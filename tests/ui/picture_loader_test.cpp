#include "ui/pictures/picture_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QResource>
#include <QSet>

#include <cstdlib>

namespace tg {
namespace {

using ::testing::HasSubstr;

struct PictureCase {
    Picture Which;
    const char* File;
    int Width, Height;
};

const PictureCase kPictures[] = {
    {Picture::Menu, "menu.jpg", 800, 600},       {Picture::Naming, "naming.jpg", 800, 600},
    {Picture::Records, "records.jpg", 800, 600}, {Picture::Credits, "credits.jpg", 800, 600},
    {Picture::Stage0, "stage0.jpg", 800, 600},   {Picture::Stage1, "stage1.jpg", 800, 600},
    {Picture::Stage2, "stage2.jpg", 800, 600},   {Picture::Stage3, "stage3.jpg", 800, 600},
    {Picture::Splash, "splash.jpg", 320, 240},   {Picture::Victory, "victory.jpg", 580, 200},
};

TEST(Pictures, TheTableNamesEveryPictureOnce) {
    ASSERT_EQ(std::size(kPictures), AllPictures.size());
    for (std::size_t i = 0; i < AllPictures.size(); ++i) {
        EXPECT_EQ(AllPictures[i], kPictures[i].Which);
        EXPECT_STREQ(PictureFileName(kPictures[i].Which), kPictures[i].File);
    }
}

TEST(Pictures, EveryEmbeddedPictureDecodesAtItsSize) {
    for (const PictureCase& picture : kPictures) {
        SCOPED_TRACE(picture.File);
        const PictureLoad load = LoadPicture(picture.Which);
        ASSERT_TRUE(load.Ok()) << load.Error.toStdString();
        EXPECT_FALSE(load.Image.isNull());
        EXPECT_EQ(load.Image.width(), picture.Width);
        EXPECT_EQ(load.Image.height(), picture.Height);
        EXPECT_EQ(load.Image.format(), QImage::Format_RGB888);
    }
}

// The pictures go into the program as they are, so they can be read in place.
TEST(Pictures, EmbeddedBytesAreTheFilesUncompressed) {
    for (const PictureCase& picture : kPictures) {
        SCOPED_TRACE(picture.File);
        const QResource resource(PictureResourcePath(picture.Which));
        ASSERT_TRUE(resource.isValid());
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
        QFile file(QStringLiteral(TG_PICTURES_DIR "/") + picture.File);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(resource.uncompressedData(), file.readAll());
    }
}

// Checked against Qt's own JPEG reader where it is installed: the same
// picture, channels in the same order, within rounding of the colour transform.
TEST(Pictures, DecodedPixelsMatchAnIndependentReader) {
    if (!QImageReader::supportedImageFormats().contains("jpeg")) GTEST_SKIP() << "no Qt JPEG reader here";
    for (const PictureCase& picture : kPictures) {
        SCOPED_TRACE(picture.File);
        const QImage ours = LoadPicture(picture.Which).Image;
        const QImage theirs =
            QImage(QStringLiteral(TG_PICTURES_DIR "/") + picture.File).convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(ours.size(), theirs.size());
        int worst = 0;
        for (int y = 0; y < ours.height(); ++y) {
            const uchar* a = ours.constScanLine(y);
            const uchar* b = theirs.constScanLine(y);
            for (int i = 0; i < ours.width() * 3; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        }
        EXPECT_LE(worst, 2);
    }
}

// A picture that decodes to one flat colour would mean a fill, not a picture.
TEST(Pictures, EveryPictureHasManyColours) {
    for (const PictureCase& picture : kPictures) {
        SCOPED_TRACE(picture.File);
        const QImage image = LoadPicture(picture.Which).Image;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 200);
    }
}

TEST(Pictures, ADamagedPictureGivesAnErrorNamingIt) {
    QFile file(QStringLiteral(TG_PICTURES_DIR "/menu.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    for (const QByteArray& damaged : {QByteArray(), jpeg.left(500), jpeg.left(jpeg.size() - 2)}) {
        const PictureLoad load = DecodePicture(damaged, QStringLiteral("menu.jpg"));
        EXPECT_FALSE(load.Ok());
        EXPECT_TRUE(load.Image.isNull());
        EXPECT_THAT(load.Error.toStdString(), HasSubstr("«menu.jpg»"));
    }
}

TEST(Pictures, StagesMapToTheirPictures) {
    EXPECT_EQ(StagePicture(0), Picture::Stage0);
    EXPECT_EQ(StagePicture(1), Picture::Stage1);
    EXPECT_EQ(StagePicture(2), Picture::Stage2);
    EXPECT_EQ(StagePicture(3), Picture::Stage3);
    EXPECT_EQ(StagePicture(200), Picture::Stage3);
}

}  // namespace
}  // namespace tg
