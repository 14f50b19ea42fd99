#include "ui/dialogs/victory_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <functional>
#include <string>

#include "storage/record_file.h"
#include "ui/dialogs/window_placement.h"
#include "look/fonts_and_colours.h"

namespace tg::ui {
namespace {

constexpr int WindowWidth = 580;
constexpr int WindowHeight = 200;

// The picture fills the window and answers a release of any mouse button.
class PictureBox : public QWidget {
public:
    using QWidget::QWidget;
    QImage Picture;
    std::function<void()> MouseUp;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (Picture.isNull()) painter.fillRect(rect(), Qt::black);
        else painter.drawImage(rect(), Picture);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (MouseUp) MouseUp();
    }
};

}  // namespace

VictoryWindow::VictoryWindow(const TSity& city, RandomSource& rng, std::filesystem::path folder, QImage picture,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), city_(city), rng_(rng), folder_(std::move(folder)) {
    setObjectName(QStringLiteral("VictoryWindow"));
    setWindowTitle(QStringLiteral("Типа победа"));
    setFixedSize(WindowWidth, WindowHeight);

    auto* image = new PictureBox(this);
    image->setObjectName(QStringLiteral("PictureWidget"));
    image->setGeometry(0, 0, WindowWidth, WindowHeight);
    image->Picture = std::move(picture);
    image->MouseUp = [this] { WriteRecordFile(); };
    image_ = image;

    // The score lies on top of the picture and has no handler: a click on it
    // passes to the window, which ignores it.
    label_ = new QLabel(QStringLiteral("0000"), this);
    label_->setObjectName(QStringLiteral("ScoreLabel"));
    label_->setFont(NarrowFont(14, true));  // 19 pixels
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    label_->setPalette(palette);
    label_->setAutoFillBackground(false);
    label_->move(232, 104);
    label_->adjustSize();
    label_->raise();
}

void VictoryWindow::SetScore(std::int32_t score) {
    written_.reset();
    label_->setText(QString::number(score));
    label_->adjustSize();  // grows to the right from its place, as the number does
}

int VictoryWindow::ShowModal() {
    CentreOnScreen(*this);
    return exec();
}

void VictoryWindow::WriteRecordFile() {
    if (ShowMessageUtf8(message_, this, BoxKind::Warning, IncidentsMessage(city_.Tally)) != Answer::Ok) return;

    const std::int32_t score = label_->text().toInt();
    const std::string fileName = RecordFileName(city_.CityName, score);
    // The file is written before the player is told it has been made: a file
    // that could not be made is reported as such, never as a success.
    const RecordFileOutcome written =
        SaveFileOfServer(city_.Chronicle, city_.Tally, city_.CityName, score, city_.Stage, rng_, folder_);
    // Another game's record under the same name was kept: the player hears where.
    const std::string kept = KeptRecordSentence(written);
    if (!written) {
        ShowMessageUtf8(message_, this, BoxKind::Error,
                        RecordFileFailedMessage(fileName, written.Error.message()) + (kept.empty() ? "" : ". " + kept));
        close();  // trying again would fail the same way; the game goes on to the menu
        return;
    }
    written_ = written.Path;
    if (ShowMessageUtf8(message_, this, BoxKind::Warning, RecordFileReadyMessage(fileName, kept)) != Answer::Ok) return;
    close();
}

std::string RecordFileFailedMessage(const std::string& fileName, const std::string& reason) {
    return "Не удалось записать файл \"" + fileName + "\": " + reason;
}

void VictoryWindow::keyPressEvent(QKeyEvent* event) {
    // Only the click leads on; Esc must not close the window behind the
    // player's back. Enter and Space are the click for the keyboard (a held
    // key clicks once: its repeats would answer the boxes it opens).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        if (!event->isAutoRepeat()) WriteRecordFile();
        return;
    }
    if (otherKeys_ && !event->isAutoRepeat() && otherKeys_(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tg::ui
