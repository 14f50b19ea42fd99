// The victory window (TForm4): the end-of-game picture with the score. A
// click shows the game's incidents and writes the record-submission file.
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "sim/city_state.h"
#include "sim/random.h"
#include "ui/dialogs/message_box.h"

class QLabel;

namespace tg::ui {

// The error box's text when the record-submission file cannot be written.
std::string RecordFileFailedMessage(const std::string& fileName, const std::string& reason);

class VictoryWindow : public QDialog {
    Q_OBJECT
public:
    // `city` is the game's one TSity, read when the player clicks; the record
    // file is written into `folder` with a key drawn from `rng`.
    VictoryWindow(const TSity& city, RandomSource& rng, std::filesystem::path folder, QImage picture = {},
                  QWidget* parent = nullptr);

    // The score is kept only as the label's text, which the messages and the
    // file read back.
    void SetScore(std::int32_t score);

    // Centred and modal; returns once the window has closed.
    int ShowModal();

    void SetMessageFunction(MessageFunction show) { message_ = std::move(show); }
    // Keys the window does not know itself (the chronicle's): true when used.
    void SetOtherKeys(std::function<bool(const QKeyEvent&)> keys) { otherKeys_ = std::move(keys); }

    // The record file the last click wrote; none before, or when it could not be written.
    const std::optional<std::filesystem::path>& WrittenRecord() const { return written_; }

    QWidget* PictureWidget() const { return image_; }
    QLabel* ScoreLabel() const { return label_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WriteRecordFile();

    const TSity& city_;
    RandomSource& rng_;
    std::filesystem::path folder_;
    MessageFunction message_ = ShowMessage;
    std::function<bool(const QKeyEvent&)> otherKeys_;
    QWidget* image_ = nullptr;
    QLabel* label_ = nullptr;
    std::optional<std::filesystem::path> written_;
};

}  // namespace tg::ui
