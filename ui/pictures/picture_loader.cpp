#include "ui/pictures/picture_loader.h"

#include <QResource>

#include <span>

#include "ui/pictures/jpeg_decoder.h"

namespace tg {
namespace {

QString LoadError(const QString& name, const QString& why) {
    return QStringLiteral("Не удалось загрузить картинку «%1». %2").arg(name, why);
}

}  // namespace

Picture StagePicture(std::uint8_t stage) {
    static constexpr std::array<Picture, 4> stages = {Picture::Stage0, Picture::Stage1, Picture::Stage2,
                                                      Picture::Stage3};
    return stages[stage < stages.size() ? stage : stages.size() - 1];
}

const char* PictureFileName(Picture picture) {
    switch (picture) {
        case Picture::Menu: return "menu.jpg";
        case Picture::Naming: return "naming.jpg";
        case Picture::Records: return "records.jpg";
        case Picture::Credits: return "credits.jpg";
        case Picture::Stage0: return "stage0.jpg";
        case Picture::Stage1: return "stage1.jpg";
        case Picture::Stage2: return "stage2.jpg";
        case Picture::Stage3: return "stage3.jpg";
        case Picture::Splash: return "splash.jpg";
        case Picture::Victory: return "victory.jpg";
    }
    return "?";
}

QString PictureResourcePath(Picture picture) {
    return QStringLiteral(":/pictures/") + QString::fromLatin1(PictureFileName(picture));
}

PictureLoad DecodePicture(const QByteArray& jpeg, const QString& name) {
    // Decoded straight into the QImage's own rows (padded to four bytes).
    QImage image;
    const auto allocate = [&image](int width, int height) -> RgbRows {
        image = QImage(width, height, QImage::Format_RGB888);
        if (image.isNull()) return {};
        return {image.bits(), static_cast<std::size_t>(image.bytesPerLine())};
    };
    const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.constData());
    const JpegOutcome outcome = DecodeJpegInto(std::span(data, static_cast<std::size_t>(jpeg.size())), allocate);
    if (!outcome.Ok()) return {QImage(), LoadError(name, QString::fromStdString(outcome.Message))};
    return {image, QString()};
}

PictureLoad LoadPicture(Picture picture) {
    const QString name = QString::fromLatin1(PictureFileName(picture));
    const QResource resource(PictureResourcePath(picture));
    if (!resource.isValid()) return {QImage(), LoadError(name, QStringLiteral("Её нет среди данных программы."))};
    // The bytes are stored uncompressed, so this reads them in place, uncopied.
    return DecodePicture(resource.uncompressedData(), name);
}

}  // namespace tg
