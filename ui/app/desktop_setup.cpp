/*
 * Gathers the game's icon from the pictures built into the program and puts Qt's own texts into
 * Russian; the two functions do not depend on each other.
 */
#include "ui/app/desktop_setup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace tg::ui {

QIcon GameIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tikhograd-%1.png").arg(size), QSize(size, size));
    return icon;
}

bool LoadQtRussianTexts(QCoreApplication& app) {
    // The application owns the translator as its child, because installing it does not pass
    // ownership and it must outlive the call; on failure it is deleted at once.
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder) || !QCoreApplication::installTranslator(translator)) {
        std::fprintf(stderr, "tikhograd: Qt's Russian translation (qtbase_ru.qm) is not in %s; "
                             "the file dialogs stay in English (Debian package qt6-translations-l10n).\n",
                     folder.toLocal8Bit().constData());
        delete translator;
        return false;
    }
    return true;
}

}  // namespace tg::ui
