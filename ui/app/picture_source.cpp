/*
 * A picture is decoded ahead on another thread by Prefetch, or on the caller's thread inside Take.
 * Each picture has one slot in pending_, which Take empties, so taking it again decodes it again.
 * The workers get copies of the decoder and ratio and touch no member.
 */
#include "ui/app/picture_source.h"

#include <QGuiApplication>
#include <QScreen>

namespace tg::ui {

qreal ScreenPixelRatio() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->devicePixelRatio();
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

PictureSource::Decoded PictureSource::Decode(const Decoder& decode, Picture picture, qreal ratio) {
    PictureLoad load = decode(picture, ratio);
    if (!load.Image.isNull()) return {load.Image, load.Error};
    QImage blank(PictureSize(picture) * std::max<qreal>(ratio, 1.0), QImage::Format_RGB32);
    blank.setDevicePixelRatio(std::max<qreal>(ratio, 1.0));
    blank.fill(QColor(32, 40, 60));
    return {blank, load.Error};
}

void PictureSource::Prefetch(std::initializer_list<Picture> pictures) {
    const qreal ratio = ScreenPixelRatio();
    for (Picture p : pictures) {
        auto& slot = pending_[static_cast<std::size_t>(p)];
        // A filled slot is left as it is, even at another ratio; Take compares the ratios later.
        if (!slot) slot = Pending{ratio, std::async(std::launch::async, &PictureSource::Decode, decode_, p, ratio)};
    }
}

QImage PictureSource::Take(Picture picture, qreal ratio) {
    auto& slot = pending_[static_cast<std::size_t>(picture)];
    std::optional<Decoded> decoded;
    // Waits if the worker is still busy.
    if (slot) decoded = slot->Result.get();
    // Decoded for another screen in the meantime: decode again for this one.
    if (!decoded || slot->Ratio != ratio) decoded = Decode(decode_, picture, ratio);
    slot.reset();
    // Reported here, not in the worker, so the handler runs on Take's thread.
    if (!decoded->Error.isEmpty() && onError_) onError_(decoded->Error);
    return std::move(decoded->Image);
}

}  // namespace tg::ui
