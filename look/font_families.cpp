/*
 * Narrows a list of wanted font families to one installed family, checking against a list read
 * from Qt's font database once.
 */
#include "look/font_families.h"

#include <QFontDatabase>

namespace tg {

QStringList FirstInstalledFamily(const QStringList& wanted, const QStringList& installed) {
    for (const QString& family : wanted) {
        if (installed.contains(family, Qt::CaseInsensitive)) return {family};
    }
    return wanted;
}

const QStringList& InstalledFamilies() {
    static const QStringList installed = QFontDatabase::families();
    return installed;
}

}  // namespace tg
