// The icon travels in the program, and Qt's own dialogs speak Russian.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>

#include "ui/app/desktop_setup.h"

namespace tg::ui {
namespace {

// Two checks per size: the list shows what the icon holds, and the pixmap shows that something is
// drawn there.
TEST(DesktopSetup, TheIconHasEverySizeAndIsPainted) {
    const QIcon icon = GameIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // Asked of the list first, since pixmap() can scale a larger picture down and so hide a
        // missing small size.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_NE(image.pixelColor(size / 2, size / 2).alpha(), 0);  // not an empty square
    }
}

TEST(DesktopSetup, FileDialogsSpeakRussian) {
    ASSERT_TRUE(LoadQtRussianTexts(*qApp));
    QFileDialog dialog(nullptr, QStringLiteral("Загрузить игру"));
    // A native dialog is not built of Qt widgets, so findChildren would find no buttons or labels
    // to read in it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList texts;
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) texts << b->text() << b->toolTip();
    for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
    // The bar between texts keeps a word from matching across the end of one and the start of the
    // next.
    const QString all = texts.join('|');
    for (const char* word : {"Отмена", "&Открыть", "Имя файла:", "Типы файлов:", "Перейти к:", "Создать папку"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(word))) << word << " in " << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Cancel"))) << all.toStdString();
}

}  // namespace
}  // namespace tg::ui
