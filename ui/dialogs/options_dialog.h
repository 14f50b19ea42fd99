// The options dialog (TForm5): five of the player's settings, written to
// "Option.txt" and put into effect by Apply.
#pragma once

#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>

#include "storage/atomic_file.h"
#include "storage/game_options.h"
#include "ui/dialogs/message_box.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tg::ui {

// What Apply changes in the running program; the game wires these to its
// music player, its auto-turn timer and its help window. Unset members are
// skipped.
struct OptionsEffects {
    // true: start the background music; false: stop it.
    std::function<void(bool play)> Music;
    // The new interval of the auto-turn timer; whether it runs is not ours.
    std::function<void(int intervalMs)> AutoStepInterval;
    // The help window is shown only while the game window is on screen.
    std::function<bool()> GameWindowVisible;
    // true: show the help window where it stands; false: hide it.
    std::function<void(bool show)> HelpWindow;
};

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `options` is the game's one GameOptions; "Option.txt" lives in `folder`.
    OptionsDialog(GameOptions& options, std::filesystem::path folder, OptionsEffects effects,
                  QWidget* parent = nullptr);

    // Sets the controls from the options, then disables Apply (setting a
    // control counts as a change, so this comes last).
    void Preset(const GameOptions& options);

    // Apply. The settings take effect for this run even when
    // the file cannot be written; that failure is then told in an error box.
    // The result says how the write went.
    Outcome Apply();

    // The steps of opening the dialog from the menu or the game: re-read the
    // file, preset, show modally. Returns when the dialog has closed, with
    // Accepted after OK.
    int Open();

    // The help window's close box: the dynamic help goes off for good, in
    // memory and in the file.
    void TurnOffDynamicHelp();

    // Where the options-file error box goes (tests record it instead).
    void SetMessageFunction(MessageFunction show) { message_ = std::move(show); }

    // The controls, top to bottom: four boxes, the speed group with its items
    // 0..2 (500, 1000, 1500 ms), then Apply, OK and Cancel.
    QCheckBox* MusicBox() const { return checkBoxes_[0]; }
    QCheckBox* GraphicsBox() const { return checkBoxes_[1]; }
    QCheckBox* AutoSaveBox() const { return checkBoxes_[2]; }
    QCheckBox* DynamicHelpBox() const { return checkBoxes_[3]; }
    QGroupBox* SpeedGroup() const { return radioGroup_; }
    QRadioButton* SpeedItem(int index) const { return radioItems_.at(static_cast<std::size_t>(index)); }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void BuildControls();
    void BuildRadioGroup();
    void EnableApply();
    std::uint8_t SelectedSpeed() const;

    GameOptions& options_;
    std::filesystem::path folder_;
    OptionsEffects effects_;
    MessageFunction message_ = ShowMessage;

    std::array<QCheckBox*, 4> checkBoxes_{};
    QGroupBox* radioGroup_ = nullptr;
    QButtonGroup* speedGroup_ = nullptr;
    std::array<QRadioButton*, 3> radioItems_{};
    QPushButton* apply_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Opening the dialog from the main menu's "Настройки" and the game's O key.
inline int OpenOptionsDialog(OptionsDialog& dialog) { return dialog.Open(); }

}  // namespace tg::ui
