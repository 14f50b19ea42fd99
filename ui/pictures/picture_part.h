// Drawing one part of a background picture again, over what was painted on
// it: the painted buttons put back their plates so before a new caption.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

namespace tg {

// Draws the part `area` (in the window's coordinates) of a picture that is
// drawn at (0, 0), whatever its pixel ratio: QPainter counts the source
// rectangle in the picture's own pixels, which on a high-density screen are
// more than the window's.
inline void DrawPicturePart(QPainter& painter, const QRect& area, const QImage& picture) {
    const qreal ratio = picture.devicePixelRatio();
    painter.drawImage(area, picture, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

}  // namespace tg
