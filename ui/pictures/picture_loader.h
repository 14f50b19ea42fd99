// The game's background pictures, embedded in the program as JPEG bytes and
// decoded by our own decoder (not by a Qt image plug-in) into QImages that
// the windows draw at (0, 0). Each picture is embedded twice, rendered from
// the same drawing: at its own size, and at twice that for high-density
// screens.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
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

// Which rendering: the picture's own size, or twice as wide and as high.
enum class PictureScale : std::uint8_t { Single = 1, Double = 2 };

// The size of the picture at its own scale, as the windows lay it out.
QSize PictureSize(Picture picture);

// "menu.jpg" or "menu_2x.jpg", ...: the file in assets/pictures, also the
// picture's name in messages.
const char* PictureFileName(Picture picture, PictureScale scale = PictureScale::Single);

// The embedded resource path, ":/pictures/menu.jpg", ...
QString PictureResourcePath(Picture picture, PictureScale scale = PictureScale::Single);

struct PictureLoad {
    QImage Image;   // Format_RGB888; null on failure
    QString Error;  // for the error box, in Russian; empty on success

    bool Ok() const { return Error.isEmpty(); }
};

// Decodes the embedded picture anew on every call; keep the QImage if you
// draw it often.
PictureLoad LoadPicture(Picture picture, PictureScale scale = PictureScale::Single);

// The picture for a screen of this device pixel ratio, as an RGB32 image
// whose devicePixelRatio() is `ratio`, so that it is drawn at its own
// logical size with every device pixel its own. Ratio 1 (or less) decodes
// only the picture at its own size; 2 decodes the double one; any other
// ratio scales the double one smoothly to the exact pixel size (1.5: 1200 x
// 900 for an 800 x 600 picture). Should the double one fail, the error is
// given together with the single one, drawn scaled.
PictureLoad LoadPictureAtRatio(Picture picture, qreal ratio);

// The same for any JPEG bytes; `name` is used in the error text only.
PictureLoad DecodePicture(const QByteArray& jpeg, const QString& name);

}  // namespace tg
