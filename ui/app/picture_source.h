// The game's pictures, decoded when a window puts one on screen and held only
// by that window: the game keeps two or three decoded at a time instead of
// all ten (some 17 MB). Decoding one takes a few milliseconds. Each comes in
// the back buffers' own pixel format, so drawing it is a plain copy, and at
// the screen's pixel ratio: on a high-density screen the double rendering,
// decoded only there, so that a screen at ratio 1 pays nothing for it.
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

// The device pixel ratio of the screen the windows open on (the primary one).
qreal ScreenPixelRatio();

class PictureSource {
public:
    // `onError` is told of a picture that cannot be decoded; a plain dark
    // field stands in for it.
    explicit PictureSource(std::function<void(const QString&)> onError = {}) : onError_(std::move(onError)) {}

    // Starts decoding these on other cores, for the first screens.
    void Prefetch(std::initializer_list<Picture> pictures);
    // The picture at the screen's pixel ratio.
    QImage Take(Picture picture) { return Take(picture, ScreenPixelRatio()); }
    // The picture at this device pixel ratio (its devicePixelRatio()).
    QImage Take(Picture picture, qreal ratio);
    void SetErrorHandler(std::function<void(const QString&)> onError) { onError_ = std::move(onError); }
    // How one picture is decoded (LoadPictureAtRatio); called on other cores
    // too. Tests count the decodes or spoil a picture here.
    using Decoder = std::function<PictureLoad(Picture, qreal)>;
    void SetDecoder(Decoder decode) { decode_ = std::move(decode); }

private:
    struct Decoded {
        QImage Image;
        QString Error;
    };
    struct Pending {
        qreal Ratio;
        std::future<Decoded> Result;
    };
    static Decoded Decode(const Decoder& decode, Picture picture, qreal ratio);
    std::array<std::optional<Pending>, AllPictures.size()> pending_;
    std::function<void(const QString&)> onError_;
    Decoder decode_ = LoadPictureAtRatio;
};

}  // namespace tg::ui
