/*
 * Starts one task per entry of AllPictures, then waits for them in that same order, so Images and
 * Errors are written by the calling thread alone and need no lock.
 */
#include "picture_set.h"

#include <future>

namespace tg::ui {

namespace {

struct Decoded {
    QImage Image;
    QString Error;
};

// A picture that cannot be decoded leaves a plain dark field in its place.
Decoded DecodeOne(Picture picture) {
    PictureLoad load = LoadPicture(picture);
    if (load.Ok()) return {load.Image.convertToFormat(QImage::Format_RGB32), {}};
    const bool small = picture == Picture::Splash || picture == Picture::Victory;
    QImage blank(small ? QSize(580, 240) : QSize(800, 600), QImage::Format_RGB32);
    blank.fill(QColor(32, 40, 60));
    return {blank, load.Error};
}

}  // namespace

PictureSet DecodeAllPictures() {
    std::array<std::future<Decoded>, AllPictures.size()> work;
    for (std::size_t i = 0; i < AllPictures.size(); ++i)
        work[i] = std::async(std::launch::async, DecodeOne, AllPictures[i]);
    PictureSet set;
    // Images is filled by position in AllPictures but read by the enum's value in operator[], so
    // the two orders must agree.
    for (std::size_t i = 0; i < AllPictures.size(); ++i) {
        Decoded d = work[i].get();
        set.Images[i] = std::move(d.Image);
        if (!d.Error.isEmpty()) set.Errors.push_back(d.Error);
    }
    return set;
}

}  // namespace tg::ui
