/*
 * Checks the pictures built into the program, from their names and sizes up to drawing a part of
 * one. The expected names and sizes are written out by hand in one table, which many of the tests
 * walk at one or both scales. Plain loads are held against the files on disk, against a second
 * JPEG reader and against each other. Loads at a pixel ratio are then held against the plain
 * loads, so when both groups fail, start with the plain ones. The tests share constant tables only
 * and can run in any order.
 */
#include "ui/pictures/picture_loader.h"
#include "ui/pictures/picture_part.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QSet>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tg {
namespace {

using ::testing::HasSubstr;

// Width and Height are those of the single picture; the double file has twice as many pixels each
// way, so menu_2x.jpg is 1600 by 1200.
struct PictureCase {
    Picture Which;
    const char* File;
    const char* DoubleFile;
    int Width, Height;
};

// The order must follow AllPictures, since the first test compares the two lists index by index.
const PictureCase kPictures[] = {
    {Picture::Menu, "menu.jpg", "menu_2x.jpg", 800, 600},
    {Picture::Naming, "naming.jpg", "naming_2x.jpg", 800, 600},
    {Picture::Records, "records.jpg", "records_2x.jpg", 800, 600},
    {Picture::Credits, "credits.jpg", "credits_2x.jpg", 800, 600},
    {Picture::Stage0, "stage0.jpg", "stage0_2x.jpg", 800, 600},
    {Picture::Stage1, "stage1.jpg", "stage1_2x.jpg", 800, 600},
    {Picture::Stage2, "stage2.jpg", "stage2_2x.jpg", 800, 600},
    {Picture::Stage3, "stage3.jpg", "stage3_2x.jpg", 800, 600},
    {Picture::Splash, "splash.jpg", "splash_2x.jpg", 320, 240},
    {Picture::Victory, "victory.jpg", "victory_2x.jpg", 580, 200},
};

constexpr PictureScale kScales[] = {PictureScale::Single, PictureScale::Double};

// The enum's own number is the factor, so Single has to stay 1 and Double 2; renumbering them
// would break each size check that multiplies by it.
int Times(PictureScale scale) { return static_cast<int>(scale); }

const char* FileOf(const PictureCase& picture, PictureScale scale) {
    return scale == PictureScale::Double ? picture.DoubleFile : picture.File;
}

TEST(Pictures, TheTableNamesEveryPictureOnce) {
    // Fatal on purpose: the loop below indexes kPictures by the length of AllPictures and would
    // run past its end if the table were shorter.
    ASSERT_EQ(std::size(kPictures), AllPictures.size());
    for (std::size_t i = 0; i < AllPictures.size(); ++i) {
        EXPECT_EQ(AllPictures[i], kPictures[i].Which);
        EXPECT_STREQ(PictureFileName(kPictures[i].Which), kPictures[i].File);
        EXPECT_STREQ(PictureFileName(kPictures[i].Which, PictureScale::Double), kPictures[i].DoubleFile);
        EXPECT_EQ(PictureSize(kPictures[i].Which), QSize(kPictures[i].Width, kPictures[i].Height));
    }
}

TEST(Pictures, EveryEmbeddedPictureDecodesAtItsSize) {
    for (const PictureScale scale : kScales) {
        for (const PictureCase& picture : kPictures) {
            SCOPED_TRACE(FileOf(picture, scale));
            const PictureLoad load = LoadPicture(picture.Which, scale);
            // ASSERT leaves the whole test, so pictures after the first one that fails to load are
            // not checked in that run.
            ASSERT_TRUE(load.Ok()) << load.Error.toStdString();
            EXPECT_FALSE(load.Image.isNull());
            EXPECT_EQ(load.Image.width(), picture.Width * Times(scale));
            EXPECT_EQ(load.Image.height(), picture.Height * Times(scale));
            EXPECT_EQ(load.Image.format(), QImage::Format_RGB888);
        }
    }
}

// The pictures go into the program as they are, so they can be read in place.
TEST(Pictures, EmbeddedBytesAreTheFilesUncompressed) {
    for (const PictureScale scale : kScales) {
        for (const PictureCase& picture : kPictures) {
            SCOPED_TRACE(FileOf(picture, scale));
            const QResource resource(PictureResourcePath(picture.Which, scale));
            ASSERT_TRUE(resource.isValid());
            EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
            QFile file(QStringLiteral(TG_PICTURES_DIR "/") + FileOf(picture, scale));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(resource.uncompressedData(), file.readAll());
        }
    }
}

// Checked against Qt's own JPEG reader where it is installed: the same
// picture, channels in the same order, within rounding of the colour transform.
TEST(Pictures, DecodedPixelsMatchAnIndependentReader) {
    if (!QImageReader::supportedImageFormats().contains("jpeg")) GTEST_SKIP() << "no Qt JPEG reader here";
    for (const PictureScale scale : kScales) {
        for (const PictureCase& picture : kPictures) {
            SCOPED_TRACE(FileOf(picture, scale));
            const QImage ours = LoadPicture(picture.Which, scale).Image;
            // Brought to three bytes a pixel in red, green, blue order, the layout of our own
            // image, so that the loop below can compare byte by byte.
            const QImage theirs = QImage(QStringLiteral(TG_PICTURES_DIR "/") + FileOf(picture, scale))
                                      .convertToFormat(QImage::Format_RGB888);
            ASSERT_EQ(ours.size(), theirs.size());
            int worst = 0;
            for (int y = 0; y < ours.height(); ++y) {
                const uchar* a = ours.constScanLine(y);
                const uchar* b = theirs.constScanLine(y);
                // The bytes are widened to int before the subtraction, so 3 against 5 gives -2 and
                // then 2 instead of wrapping round. One bad byte anywhere in the picture sets the
                // result, as the worst difference is kept, not the mean.
                for (int i = 0; i < ours.width() * 3; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
            }
            // Colour sampled at half the resolution is upsampled a little
            // differently by the two readers.
            EXPECT_LE(worst, scale == PictureScale::Double ? 12 : 2);
        }
    }
}

// The 2x2 blocks of pixels that are not one flat colour: none at all in a
// picture merely doubled pixel by pixel.
double ShareOfDetailedBlocks(const QImage& image) {
    int detailed = 0;
    int blocks = 0;
    // Blocks start at even coordinates because doubling turns pixel (3, 1) into the block at (6,
    // 2); blocks shifted by one would straddle two source pixels and count as detail. An odd last
    // row or column is left out.
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            ++blocks;
            detailed += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
        }
    // An image less than two pixels wide or high has no blocks and gives 0 instead of a division
    // by zero.
    return blocks ? static_cast<double>(detailed) / blocks : 0;
}

// The double rendering is drawn anew at its size, not the single one blown
// up, and it is the same picture: halved, it matches the single one.
TEST(Pictures, DoublePicturesHaveTheirOwnDetailAndShowTheSameScene) {
    for (const PictureCase& picture : kPictures) {
        SCOPED_TRACE(picture.DoubleFile);
        const QImage doubled = LoadPicture(picture.Which, PictureScale::Double).Image;
        const QImage single = LoadPicture(picture.Which).Image;
        ASSERT_FALSE(doubled.isNull());
        ASSERT_FALSE(single.isNull());
        EXPECT_GT(ShareOfDetailedBlocks(doubled), 0.3);
        const QImage halved = doubled.scaled(single.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double total = 0;
        for (int y = 0; y < single.height(); ++y)
            for (int x = 0; x < single.width(); ++x) {
                const QRgb a = single.pixel(x, y);
                const QRgb b = halved.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        // The mean difference per colour channel, on the scale of 0 to 255. For the 320 by 240
        // splash the divisor is 230400, so the summed differences must stay below 1382400.
        EXPECT_LT(total / (3.0 * single.width() * single.height()), 6.0);
    }
}

TEST(PicturesAtRatio, OneGivesThePictureAtItsOwnSize) {
    // Ratios below 1, zero, negative and NaN all fall back to the single picture at ratio 1. NaN
    // needs its own care in the loader: each ordered comparison with it is false, so a check
    // written as "ratio <= 1" would let it through.
    for (const qreal ratio : {1.0, 0.75, 0.0, -2.0, std::numeric_limits<qreal>::quiet_NaN()}) {
        const PictureLoad load = LoadPictureAtRatio(Picture::Menu, ratio);
        ASSERT_TRUE(load.Ok()) << ratio;
        EXPECT_EQ(load.Image.size(), QSize(800, 600)) << ratio;
        EXPECT_EQ(load.Image.devicePixelRatio(), 1.0) << ratio;
        EXPECT_EQ(load.Image.format(), QImage::Format_RGB32);
        // Image equality includes the pixel format, and a plain load is RGB888 while a load at a
        // ratio is RGB32, hence the conversion.
        EXPECT_EQ(load.Image, LoadPicture(Picture::Menu).Image.convertToFormat(QImage::Format_RGB32)) << ratio;
    }
}

TEST(PicturesAtRatio, TwoGivesTheDoublePicture) {
    for (const PictureCase& picture : kPictures) {
        SCOPED_TRACE(picture.File);
        const PictureLoad load = LoadPictureAtRatio(picture.Which, 2.0);
        ASSERT_TRUE(load.Ok()) << load.Error.toStdString();
        EXPECT_EQ(load.Image.size(), QSize(2 * picture.Width, 2 * picture.Height));
        EXPECT_EQ(load.Image.devicePixelRatio(), 2.0);
        // Pixels divided by the ratio: 1600 by 1200 at ratio 2 still takes up 800 by 600 in the
        // layout.
        EXPECT_EQ(load.Image.deviceIndependentSize(), QSizeF(picture.Width, picture.Height));
        EXPECT_EQ(load.Image,
                  LoadPicture(picture.Which, PictureScale::Double).Image.convertToFormat(QImage::Format_RGB32));
    }
}

// Other ratios: the double picture smoothly scaled to the exact pixel size.
TEST(PicturesAtRatio, OtherRatiosScaleTheDoublePictureSmoothly) {
    struct Case { Picture Which; qreal Ratio; QSize Pixels; };
    // Pixels is the single size times the ratio, so Victory at 1.5 is 580 * 1.5 = 870 by 200 * 1.5
    // = 300. Ratio 3 goes beyond the double picture, which is then enlarged from 1600 by 1200.
    const Case cases[] = {
        {Picture::Stage2, 1.5, {1200, 900}},  {Picture::Victory, 1.5, {870, 300}},
        {Picture::Splash, 1.25, {400, 300}},  {Picture::Menu, 1.75, {1400, 1050}},
        {Picture::Records, 3.0, {2400, 1800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << PictureFileName(c.Which) << " at " << c.Ratio);
        const PictureLoad load = LoadPictureAtRatio(c.Which, c.Ratio);
        ASSERT_TRUE(load.Ok()) << load.Error.toStdString();
        EXPECT_EQ(load.Image.size(), c.Pixels);
        EXPECT_EQ(load.Image.devicePixelRatio(), c.Ratio);
        // The match below is exact, so the loader and this test must use the same source picture
        // and the same smooth filter.
        const QImage expected = LoadPicture(c.Which, PictureScale::Double)
                                    .Image.convertToFormat(QImage::Format_RGB32)
                                    .scaled(c.Pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage got = load.Image;
        got.setDevicePixelRatio(1);
        EXPECT_EQ(got, expected);
    }
}

// A button's plate put back from a picture at any pixel ratio is the same
// part of the picture as at ratio 1.
TEST(PicturesAtRatio, APartIsDrawnFromTheSamePlaceAtEveryRatio) {
    // In layout units, covering x 606 to 693 and y 564 to 589.
    const QRect plate(606, 564, 88, 26);
    const QImage plain = LoadPictureAtRatio(Picture::Stage1, 1.0).Image;
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QImage picture = LoadPictureAtRatio(Picture::Stage1, ratio).Image;
        QImage buffer(QSize(800, 600) * ratio, QImage::Format_RGB32);
        // Set before painting, so that the painter works in layout units: at ratio 1.5 the plate's
        // corner (606, 564) falls on pixel (909, 846).
        buffer.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised pixels, and the last check relies on black wherever the
        // plate was not drawn.
        buffer.fill(Qt::black);
        {
            // The inner block destroys the painter, and so ends the painting, before the buffer is
            // read.
            QPainter painter(&buffer);
            DrawPicturePart(painter, plate, picture);
        }
        // Back at the layout's own pixels, the plate matches the picture's.
        const QImage seen = buffer.scaled(800, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double total = 0;
        // The outermost ring of pixels is skipped because smooth scaling may mix it with the black
        // around the plate. QRect's bottom and right are its last pixels, so the loops cover 86 by
        // 24 pixels, the same 2064 that the mean divides by.
        for (int y = plate.top() + 1; y < plate.bottom(); ++y)
            for (int x = plate.left() + 1; x < plate.right(); ++x)
                total += std::abs(qGray(seen.pixel(x, y)) - qGray(plain.pixel(x, y)));
        EXPECT_LT(total / ((plate.width() - 2) * (plate.height() - 2)), 8.0) << ratio;
        EXPECT_EQ(seen.pixel(600, 560), qRgb(0, 0, 0)) << ratio;  // nothing outside it
    }
}

// A picture that decodes to one flat colour would mean a fill, not a picture.
TEST(Pictures, EveryPictureHasManyColours) {
    for (const PictureScale scale : kScales) {
        for (const PictureCase& picture : kPictures) {
            SCOPED_TRACE(FileOf(picture, scale));
            const QImage image = LoadPicture(picture.Which, scale).Image;
            QSet<QRgb> colours;
            // Each seventh pixel both ways is enough: the smallest picture, 320 by 240, still
            // gives 46 * 35 = 1610 samples, well above the 200 colours asked for.
            for (int y = 0; y < image.height(); y += 7) {
                for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
            }
            EXPECT_GT(colours.size(), 200);
        }
    }
}

TEST(Pictures, ADamagedPictureGivesAnErrorNamingIt) {
    QFile file(QStringLiteral(TG_PICTURES_DIR "/menu.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    // No data at all, a file cut off near its start, and one that lacks just its last two bytes,
    // where a JPEG normally keeps its end marker. Even the last must be refused with a null image,
    // not shown as a nearly whole picture.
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
    // A stage number beyond the last picture keeps the last one.
    EXPECT_EQ(StagePicture(200), Picture::Stage3);
}

}  // namespace
}  // namespace tg
