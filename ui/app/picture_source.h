// The game's pictures, decoded when a window puts one on screen and held only
// by that window: the game keeps two or three decoded at a time instead of
// all ten (some 17 MB). Decoding one takes a few milliseconds. Each comes in
// the back buffers' own pixel format, so drawing it is a plain copy.
#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>

#include "ui/pictures/picture_loader.h"

namespace tg::ui {

class PictureSource {
public:
    // `onError` is told of a picture that cannot be decoded; a plain dark
    // field stands in for it.
    explicit PictureSource(std::function<void(const QString&)> onError = {}) : onError_(std::move(onError)) {}

    // Starts decoding these on other cores, for the first screens.
    void Prefetch(std::initializer_list<Picture> pictures);
    QImage Take(Picture picture);
    void SetErrorHandler(std::function<void(const QString&)> onError) { onError_ = std::move(onError); }

private:
    struct Decoded {
        QImage Image;
        QString Error;
    };
    static Decoded Decode(Picture picture);
    std::array<std::optional<std::future<Decoded>>, AllPictures.size()> pending_;
    std::function<void(const QString&)> onError_;
};

}  // namespace tg::ui
