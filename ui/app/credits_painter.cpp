#include "ui/app/credits_painter.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

// The build gives the version (the project's own, from CMake); a copy
// written here would fall behind the next release.
#ifndef TG_VERSION
#error "TG_VERSION must be defined by the build (PROJECT_VERSION)"
#endif

namespace tg::ui {

QString CreditsVersionText() { return QStringLiteral("версия ") + QStringLiteral(TG_VERSION); }

QFont CreditsVersionFont() {
    QFont font;
    font.setFamilies({QStringLiteral("PT Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(22);
    font.setItalic(true);
    return font;
}

void PaintCredits(QPainter& painter) {
    painter.save();
    const QFont font = CreditsVersionFont();
    const QString text = CreditsVersionText();
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QColor(0xf5, 0xe3, 0xc0));
    const QFontMetrics metrics(font, painter.device());
    painter.drawText(CreditsVersionOrigin(metrics.horizontalAdvance(text)), text);
    painter.restore();
}

}  // namespace tg::ui
