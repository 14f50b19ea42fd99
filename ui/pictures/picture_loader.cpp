/*
 * Turns a picture's enum value into a ready QImage: a table gives the file names and logical size,
 * the name becomes a resource path, and the embedded JPEG is decoded straight into the image's
 * memory. Named pictures go through LoadAs, which also checks the decoded size against the table;
 * raw bytes from a caller go directly to DecodeAs. Failures come back as text in PictureLoad
 * rather than as exceptions. LoadPictureAtRatio sits on top, choosing a rendering and falling back
 * to the smaller one.
 */
#include "ui/pictures/picture_loader.h"

#include <QResource>

#include <cmath>
#include <span>

#include "ui/pictures/jpeg_decoder.h"

namespace tg {
namespace {

QString LoadError(const QString& name, const QString& why) {
    // The two-argument arg() fills both places in one pass, so a "%1" inside `name` or `why` stays
    // as plain text.
    return QStringLiteral("Не удалось загрузить картинку «%1». %2").arg(name, why);
}

}  // namespace

Picture StagePicture(std::uint8_t stage) {
    static constexpr std::array<Picture, 4> stages = {Picture::Stage0, Picture::Stage1, Picture::Stage2,
                                                      Picture::Stage3};
    return stages[stage < stages.size() ? stage : stages.size() - 1];
}

namespace {

// Size is the logical size, that of Single; the size of Double is computed from it, not stored.
struct PictureFiles {
    const char* Single;
    const char* Double;
    QSize Size;
};

const PictureFiles& FilesOf(Picture picture) {
    // Indexed by the enum's value, so the rows must stay in the order of Picture. A row left out
    // would still compile, leaving null names at the end.
    static constexpr std::array<PictureFiles, AllPictures.size()> files = {{
        {"menu.jpg", "menu_2x.jpg", {800, 600}},
        {"naming.jpg", "naming_2x.jpg", {800, 600}},
        {"records.jpg", "records_2x.jpg", {800, 600}},
        {"credits.jpg", "credits_2x.jpg", {800, 600}},
        {"stage0.jpg", "stage0_2x.jpg", {800, 600}},
        {"stage1.jpg", "stage1_2x.jpg", {800, 600}},
        {"stage2.jpg", "stage2_2x.jpg", {800, 600}},
        {"stage3.jpg", "stage3_2x.jpg", {800, 600}},
        {"splash.jpg", "splash_2x.jpg", {320, 240}},
        {"victory.jpg", "victory_2x.jpg", {580, 200}},
    }};
    const auto index = static_cast<std::size_t>(picture);
    // A value outside the enum gets the menu's row instead of reading past the table.
    return files[index < files.size() ? index : 0];
}

}  // namespace

QSize PictureSize(Picture picture) { return FilesOf(picture).Size; }

const char* PictureFileName(Picture picture, PictureScale scale) {
    const PictureFiles& files = FilesOf(picture);
    return scale == PictureScale::Double ? files.Double : files.Single;
}

QString PictureResourcePath(Picture picture, PictureScale scale) {
    return QStringLiteral(":/pictures/") + QString::fromLatin1(PictureFileName(picture, scale));
}

namespace {

// Decoded straight into the QImage's own rows (padded to four bytes), as
// RGB888 or as RGB32, the screen's own format.
PictureLoad DecodeAs(const QByteArray& jpeg, const QString& name, QImage::Format format) {
    QImage image;
    const auto allocate = [&image, format](int width, int height) -> RgbRows {
        image = QImage(width, height, format);
        // A null First tells the decoder that there was no memory for the rows.
        if (image.isNull()) return {};
        return {image.bits(), static_cast<std::size_t>(image.bytesPerLine())};
    };
    const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.constData());
    // Must agree with `format`, since the decoder writes four bytes per pixel for Rgb32 and three
    // for Rgb.
    const JpegPixels pixels = format == QImage::Format_RGB32 ? JpegPixels::Rgb32 : JpegPixels::Rgb;
    const JpegOutcome outcome =
        DecodeJpegInto(std::span(data, static_cast<std::size_t>(jpeg.size())), allocate, pixels);
    // The half-drawn `image` is dropped here, so a failed decode hands back a null one.
    if (!outcome.Ok()) return {QImage(), LoadError(name, QString::fromStdString(outcome.Message))};
    return {image, QString()};
}

PictureLoad LoadAs(Picture picture, PictureScale scale, QImage::Format format) {
    const QString name = QString::fromLatin1(PictureFileName(picture, scale));
    const QResource resource(PictureResourcePath(picture, scale));
    if (!resource.isValid()) return {QImage(), LoadError(name, QStringLiteral("Её нет среди данных программы."))};
    // The bytes are stored uncompressed, so this reads them in place, uncopied.
    PictureLoad load = DecodeAs(resource.uncompressedData(), name, format);
    // The enum's value is the multiplier: the splash at Double must be 640 x 480.
    const QSize expected = PictureSize(picture) * static_cast<int>(scale);
    // Ok() comes first, or a failed decode's null image would have its real error replaced by one
    // about size.
    if (load.Ok() && load.Image.size() != expected)
        return {QImage(), LoadError(name, QStringLiteral("У неё не тот размер: %1 × %2 вместо %3 × %4.")
                                              .arg(load.Image.width())
                                              .arg(load.Image.height())
                                              .arg(expected.width())
                                              .arg(expected.height()))};
    return load;
}

}  // namespace

PictureLoad DecodePicture(const QByteArray& jpeg, const QString& name) {
    return DecodeAs(jpeg, name, QImage::Format_RGB888);
}

PictureLoad LoadPicture(Picture picture, PictureScale scale) { return LoadAs(picture, scale, QImage::Format_RGB888); }

namespace {

// `image` (any size) as the picture's pixels at `ratio`, smoothly scaled
// unless it already has exactly that many.
QImage AtRatio(const QImage& image, Picture picture, qreal ratio) {
    const QSize logical = PictureSize(picture);
    // Each side is rounded by itself: Victory at 1.5 becomes 870 x 300, scaled down from 1160 x
    // 400.
    const QSize pixels(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    if (out.size() != pixels) out = out.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.setDevicePixelRatio(ratio);
    return out;
}

}  // namespace

// Written as !(ratio > 1.0) because every comparison with NaN is false; infinity passes that test
// and is caught by isfinite.
PictureLoad LoadPictureAtRatio(Picture picture, qreal ratio) {
    // A ratio that is not a number, or none at all, is taken for 1.
    // Decoded as RGB32 at once: no second pass to convert, no second copy.
    if (!(ratio > 1.0) || !std::isfinite(ratio)) return LoadAs(picture, PictureScale::Single, QImage::Format_RGB32);
    PictureLoad doubled = LoadAs(picture, PictureScale::Double, QImage::Format_RGB32);
    if (doubled.Ok()) return {AtRatio(doubled.Image, picture, ratio), QString()};
    const PictureLoad single = LoadAs(picture, PictureScale::Single, QImage::Format_RGB32);
    if (!single.Ok()) return single;
    // Image can be drawn although Ok() is false, so a caller must look at Image as well before
    // giving up.
    return {AtRatio(single.Image, picture, ratio), doubled.Error};
}

}  // namespace tg
