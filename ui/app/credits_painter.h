// The one line the game paints over the credits picture: the version of the
// build that is running, so that the screen never names an older one.
#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

class QPainter;

namespace tg::ui {

// "версия 1.1": the project's version, as the build was configured.
QString CreditsVersionText();

// PT Serif italic, as the rest of the picture's headings.
QFont CreditsVersionFont();

// Where the line stands: centred on x 400, its base line on y 154, under the
// title "Тихоград" and over the divider at y 172.
inline constexpr int CreditsVersionCentreX = 400;
inline constexpr int CreditsVersionBaseLine = 154;

// The line's left end on its base line, for a text `width` pixels wide.
inline QPoint CreditsVersionOrigin(int width) {
    return QPoint(CreditsVersionCentreX - width / 2, CreditsVersionBaseLine);
}

// Paints the version over the credits picture already in the buffer.
void PaintCredits(QPainter& painter);

}  // namespace tg::ui
