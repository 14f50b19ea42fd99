#include "ui/dialogs/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace tg::ui {
namespace {

QMessageBox::Icon IconOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error: return QMessageBox::Critical;
    case BoxKind::Warning: return QMessageBox::Warning;
    case BoxKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString MessageCaption(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error: return QStringLiteral("Error");
    case BoxKind::Warning: return QStringLiteral("Warning");
    case BoxKind::Plain: break;
    }
    return QString::fromUtf8(ApplicationTitle);
}

Answer ShowMessage(QWidget* parent, BoxKind kind, const QString& text, bool yesNo) {
    QMessageBox box(parent);
    box.setWindowTitle(MessageCaption(kind));
    box.setIcon(IconOf(kind));
    // City and enterprise names are the player's own text: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // An address in a box (a game's page in the hall) can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The player reads Russian; the labels do not depend on an installed
    // translation.
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    if (yesNo) {
        yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        ok = box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }

    // exec() reports the escape button for the title bar's close button as
    // well; only buttonClicked, which OK, Enter and Esc emit and the close
    // button does not, tells them apart.
    QAbstractButton* clicked = nullptr;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&clicked](QAbstractButton* b) { clicked = b; });
    box.exec();

    if (yesNo) return clicked == yes ? Answer::Yes : Answer::No;
    return clicked == ok && ok != nullptr ? Answer::Ok : Answer::Closed;
}

Answer ShowMessageUtf8(QWidget* parent, BoxKind kind, std::string_view text, bool yesNo) {
    return ShowMessageUtf8(ShowMessage, parent, kind, text, yesNo);
}

Answer ShowMessageUtf8(const MessageFunction& show, QWidget* parent, BoxKind kind, std::string_view text,
                       bool yesNo) {
    return show(parent, kind, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), yesNo);
}

}  // namespace tg::ui
