#include "picture_source.h"

namespace tg::ui {

PictureSource::Decoded PictureSource::Decode(Picture picture) {
    PictureLoad load = LoadPicture(picture);
    if (load.Ok()) return {load.Image.convertToFormat(QImage::Format_RGB32), {}};
    const bool small = picture == Picture::Splash || picture == Picture::Victory;
    QImage blank(small ? QSize(580, 240) : QSize(800, 600), QImage::Format_RGB32);
    blank.fill(QColor(32, 40, 60));
    return {blank, load.Error};
}

void PictureSource::Prefetch(std::initializer_list<Picture> pictures) {
    for (Picture p : pictures) {
        auto& slot = pending_[static_cast<std::size_t>(p)];
        if (!slot) slot = std::async(std::launch::async, &PictureSource::Decode, p);
    }
}

QImage PictureSource::Take(Picture picture) {
    auto& slot = pending_[static_cast<std::size_t>(picture)];
    Decoded decoded = slot ? slot->get() : Decode(picture);
    slot.reset();
    if (!decoded.Error.isEmpty() && onError_) onError_(decoded.Error);
    return std::move(decoded.Image);
}

}  // namespace tg::ui
