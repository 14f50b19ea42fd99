#include "ui/dialogs/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "storage/options_file.h"
#include "ui/dialogs/box_host.h"
#include "ui/dialogs/window_placement.h"
#include "look/fonts_and_colours.h"

namespace tg::ui {
namespace {

// The dialog was laid out for controls that react to a click anywhere on
// them, not only on their indicator and text.
template <typename Button>
class WholeAreaButton : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A click on the speed group itself, beside its items, counts as a change
// too, as a click on one of its items does.
class ClickableGroup : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    std::function<void()> Clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && Clicked) Clicked();
    }
};

struct ControlPlace {
    const char* Name;
    QRect Rect;
    const char* Caption;
};

constexpr int CheckBoxCount = 4;
const ControlPlace CheckBoxPlaces[CheckBoxCount] = {
    {"MusicBox", {16, 20, 349, 17}, "Играть музыку"},
    {"GraphicsBox", {16, 52, 349, 17}, "Показывать графические навороты"},
    {"AutoSaveBox", {16, 84, 349, 17}, "Автосохранение"},
    {"DynamicHelpBox", {16, 116, 349, 17}, "Динамическая подсказка"},
};
const ControlPlace RadioGroupPlace = {"SpeedGroup", {16, 152, 353, 73}, "Скорость автохода (миллисек)"};
const char* const SpeedItems[3] = {"500", "1000", "1500"};
const ControlPlace ButtonPlaces[3] = {
    {"ApplyButton", {16, 240, 101, 25}, "Применить"},
    {"OkButton", {140, 240, 101, 25}, "Ок"},
    {"CancelButton", {268, 240, 101, 25}, "Отмена"},
};

template <typename Control>
Control* Place(Control* control, const ControlPlace& place, const QFont& font) {
    control->setObjectName(QString::fromLatin1(place.Name));
    control->setFont(font);
    control->setGeometry(place.Rect);
    return control;
}

}  // namespace

OptionsDialog::OptionsDialog(GameOptions& options, std::filesystem::path folder, OptionsEffects effects,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      options_(options), folder_(std::move(folder)), effects_(std::move(effects)) {
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral("Настройки"));
    setFixedSize(390, 279);
    setFont(SansFont(12, true));  // 16 pixels
    BuildControls();
    Preset(options_);
}

void OptionsDialog::BuildControls() {
    const QFont font = SansFont(12, true);
    for (int i = 0; i < CheckBoxCount; ++i) {
        QCheckBox* box = Place(new WholeAreaButton<QCheckBox>(this), CheckBoxPlaces[i], font);
        box->setText(QString::fromUtf8(CheckBoxPlaces[i].Caption));
        // toggled, not clicked: presetting a box counts as a change as well.
        connect(box, &QCheckBox::toggled, this, &OptionsDialog::EnableApply);
        checkBoxes_[static_cast<std::size_t>(i)] = box;
    }
    BuildRadioGroup();

    std::array<QPushButton*, 3> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = Place(new QPushButton(this), ButtonPlaces[i], font);
        buttons[i]->setText(QString::fromUtf8(ButtonPlaces[i].Caption));
        // Enter in the dialog presses nothing: no button is the default.
        buttons[i]->setAutoDefault(false);
    }
    apply_ = buttons[0];
    ok_ = buttons[1];
    cancel_ = buttons[2];
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    // Cancel and the close box only close; the next opening presets afresh.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionsDialog::BuildRadioGroup() {
    const QFont font = SansFont(12, true);
    auto* group = Place(new ClickableGroup(this), RadioGroupPlace, font);
    group->setTitle(QString::fromUtf8(RadioGroupPlace.Caption));
    group->Clicked = [this] { EnableApply(); };
    radioGroup_ = group;

    // Three columns of one row below the title: the items share the inner
    // width, 8 pixels in from the frame.
    const int titleHeight = QFontMetrics(font).height();
    const int itemWidth = (RadioGroupPlace.Rect.width() - 10) / 3;
    const int itemHeight = RadioGroupPlace.Rect.height() - titleHeight - 5;
    speedGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* item = new WholeAreaButton<QRadioButton>(QString::fromLatin1(SpeedItems[i]), group);
        item->setObjectName(QStringLiteral("SpeedItem%1").arg(i));
        item->setFont(font);
        item->setGeometry(8 + i * itemWidth, titleHeight + 1, itemWidth, itemHeight);
        speedGroup_->addButton(item, i);
        radioItems_[static_cast<std::size_t>(i)] = item;
    }
    connect(speedGroup_, &QButtonGroup::idClicked, this, &OptionsDialog::EnableApply);
    connect(speedGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) EnableApply();
    });
}

void OptionsDialog::EnableApply() { apply_->setEnabled(true); }

std::uint8_t OptionsDialog::SelectedSpeed() const {
    const int id = speedGroup_->checkedId();
    return static_cast<std::uint8_t>(id < 0 ? 0 : id);
}

void OptionsDialog::Preset(const GameOptions& options) {
    MusicBox()->setChecked(options.MusicOn != 0);
    GraphicsBox()->setChecked(options.GraphicsOn != 0);
    AutoSaveBox()->setChecked(options.AutoSaveOn != 0);
    DynamicHelpBox()->setChecked(options.DynamicHelpOn != 0);
    // A hand-edited speed beyond the three items shows as the slowest one.
    SpeedItem(std::min<int>(options.AutoStepSpeed, 2))->setChecked(true);
    apply_->setEnabled(false);
}

Outcome OptionsDialog::Apply() {
    options_.MusicOn = MusicBox()->isChecked() ? 1 : 0;
    options_.GraphicsOn = GraphicsBox()->isChecked() ? 1 : 0;
    options_.AutoSaveOn = AutoSaveBox()->isChecked() ? 1 : 0;
    options_.DynamicHelpOn = DynamicHelpBox()->isChecked() ? 1 : 0;

    // The file carries the chosen speed; the running game takes it only
    // after the music has been seen to.
    GameOptions written = options_;
    written.AutoStepSpeed = SelectedSpeed();
    Outcome result = WriteOptionsFile(written, folder_);

    if (effects_.Music) effects_.Music(options_.MusicOn == 1 && options_.SoundCard == 1);

    options_.AutoStepSpeed = SelectedSpeed();
    if (effects_.AutoStepInterval) effects_.AutoStepInterval(AutoTurnIntervalMs(options_));

    apply_->setEnabled(false);

    const bool gameOnScreen = effects_.GameWindowVisible && effects_.GameWindowVisible();
    if (effects_.HelpWindow) effects_.HelpWindow(options_.DynamicHelpOn == 1 && gameOnScreen);
    // Told only once everything is applied: the settings hold for this run
    // either way, but the player must know they will not be kept.
    if (!result)
        message_(this, BoxKind::Error,
                 QStringLiteral("Не удалось сохранить настройки в файл %1: %2\nОни действуют до выхода из игры.")
                     .arg(QString::fromStdString(result.Path.string()), QString::fromStdString(result.Error.message())),
                 false);
    return result;
}

int OptionsDialog::Open() {
    BoxHost host(parentWidget(), message_);
    // A bad count has been shown by the reader already; the dialog then
    // opens with the settings read up to it.
    LoadOptionsFromTextFile(options_, host, folder_);
    Preset(options_);
    CentreOnScreen(*this);
    return exec();
}

void OptionsDialog::TurnOffDynamicHelp() {
    options_.DynamicHelpOn = 0;
    Preset(options_);
    Apply();
}

}  // namespace tg::ui
