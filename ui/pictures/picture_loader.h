// The game's background pictures, embedded in the program as JPEG bytes and
// decoded by our own decoder (not by a Qt image plug-in) into QImages that
// the windows draw at (0, 0), unscaled.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

namespace tg {

enum class Picture : std::uint8_t {
    Menu,     // 800 x 600
    Naming,   // 800 x 600
    Records,  // 800 x 600
    Credits,  // 800 x 600
    Stage0,   // 800 x 600, the game screen of a village ...
    Stage1,
    Stage2,
    Stage3,   // ... up to a city of towers
    Splash,   // 320 x 240
    Victory,  // 580 x 200
};

inline constexpr std::array<Picture, 10> AllPictures = {
    Picture::Menu,   Picture::Naming, Picture::Records, Picture::Credits, Picture::Stage0,
    Picture::Stage1, Picture::Stage2, Picture::Stage3,  Picture::Splash,  Picture::Victory,
};

// The game screen's picture for a town stage; stages above 3 get the last one.
Picture StagePicture(std::uint8_t stage);

// "menu.jpg", ...: the file in assets/pictures, also the picture's name in messages.
const char* PictureFileName(Picture picture);

// The embedded resource path, ":/pictures/menu.jpg", ...
QString PictureResourcePath(Picture picture);

struct PictureLoad {
    QImage Image;   // Format_RGB888; null on failure
    QString Error;  // for the error box, in Russian; empty on success

    bool Ok() const { return Error.isEmpty(); }
};

// Decodes the embedded picture anew on every call; keep the QImage if you
// draw it often.
PictureLoad LoadPicture(Picture picture);

// The same for any JPEG bytes; `name` is used in the error text only.
PictureLoad DecodePicture(const QByteArray& jpeg, const QString& name);

}  // namespace tg
