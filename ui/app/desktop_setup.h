// What the desktop needs of the program: its icon on every window, and Qt's
// own dialogs (file dialogs, their buttons and tips) in Russian like the rest
// of the game, whatever language the desktop speaks.
#pragma once

#include <QIcon>

class QCoreApplication;

namespace tg::ui {

// The game's icon in every size it is drawn in, from the executable itself.
QIcon GameIcon();

// Loads Qt's Russian translation into `app`. A missing translation leaves the
// dialogs in English and is said on stderr; false then.
bool LoadQtRussianTexts(QCoreApplication& app);

}  // namespace tg::ui
