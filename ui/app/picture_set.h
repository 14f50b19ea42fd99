// Every picture of the game, decoded once at start-up, several at a time,
// into the back buffers' own pixel format so that drawing one is a copy.
#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <vector>

#include "ui/pictures/picture_loader.h"

namespace tg::ui {

struct PictureSet {
    std::array<QImage, AllPictures.size()> Images;
    std::vector<QString> Errors;  // one per picture that could not be decoded
    const QImage& operator[](Picture p) const { return Images[static_cast<std::size_t>(p)]; }
};

PictureSet DecodeAllPictures();

}  // namespace tg::ui
