// Each of the game's faces resolved once to an installed family. A family
// that is not installed costs fontconfig a search every time a font asks for
// it, so the fonts name only the family that will be drawn with.
#pragma once

#include <QString>
#include <QStringList>

namespace tg {

// The first of `wanted` that `installed` holds, compared without regard to
// case as fontconfig does, asked for alone; the whole list, for the toolkit
// to substitute as before, when none of it is installed.
QStringList FirstInstalledFamily(const QStringList& wanted, const QStringList& installed);

// The installed families, asked of the font database once, which needs the
// application object: fonts are made only after it.
const QStringList& InstalledFamilies();

}  // namespace tg
