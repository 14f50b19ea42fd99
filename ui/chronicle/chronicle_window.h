// The chronicle window «Летопись»: the whole game drawn from its history,
// over the years from 1900 to the month in play, with its events marked on
// the time line. It only reads the history: the game and its draws are
// never touched.
#pragma once

#include <QEventLoop>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "storage/chronicle_history.h"
#include "ui/buttons/buffered_window.h"
#include "ui/buttons/button_focus.h"
#include "ui/buttons/button_painter.h"
#include "ui/chronicle/chronicle_view.h"
#include "ui/dialogs/message_box.h"

namespace tg::ui {

// Shows the chronicle of `history` modally over `parent`; returns when it is closed.
void ShowChronicleWindow(QWidget* parent, const ChronicleHistory& history);

// The key that opens the chronicle: L, or the key in its place on any other
// layout (Д on a Russian one).
bool IsChronicleKey(int key, quint32 scanCode);

enum ChronicleButton : std::uint8_t { ChronicleWhole = 0, ChroniclePicture = 1, ChronicleTable = 2, ChronicleClose = 3 };

class ChronicleWindow : public BufferedWindow {
public:
    explicit ChronicleWindow(const ChronicleHistory& history, QWidget* parent = nullptr);
    ~ChronicleWindow() override;

    // Shown modally, in the middle of the screen; returns once it is closed.
    void RunModal();

    ChronicleView& View() { return view_; }
    // What the message panel says: the told mark's heading and text, or the note.
    QString MessageText() const;

    // Asks where a file goes (a save dialog); an empty answer is a cancel.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)>;
    void SetFileChooser(FileChooser choose) { choose_ = std::move(choose); }
    void SetMessageFunction(MessageFunction show) { message_ = std::move(show); }

    // The chart as the picture saves it, at the window's pixel ratio.
    QImage ChartPicture() const;
    // «Сохранить рисунок» and «Сохранить таблицу»: whether a file was written.
    bool SavePicture();
    bool SaveTable();

    const ButtonTable& Buttons() const { return buttons_; }
    QWidget& ToggleStandIn(ChronicleSeries s) { return *toggles_[static_cast<std::size_t>(s)]; }
    QWidget& ChartStandIn() { return *chart_; }
    ButtonFocus& Focus() { return *focus_; }

protected:
    void PaintPass(QImage& buffer, bool freshBuffer) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOutButtons();
    void FireButton(int index);
    // The pointer or the keys changed what lies over the chart; the series
    // or the years changed the chart itself.
    void SceneChanged();
    void ChartChanged();
    bool ZoomKey(int key);
    bool ToggleKey(std::size_t index, int key);
    bool ChartKey(int key);
    void Clicked(QPoint p);
    bool WriteExport(const QString& what, const QString& path, const std::string& bytes, const QString& told);
    QString Suggested(const QString& suffix) const;
    std::optional<ChronicleSeries> FocusedToggle() const;

    const ChronicleHistory& history_;
    ChronicleView view_;
    QString note_;
    ButtonTable buttons_;
    ButtonPainter buttonPainter_;
    ButtonPassCallbacks callbacks_;
    std::array<QWidget*, ChronicleSeriesCount> toggles_{};
    QWidget* chart_ = nullptr;
    std::unique_ptr<ButtonFocus> focus_;
    std::optional<int> dragFrom_;
    int dragTo_ = 0;
    bool sceneDirty_ = true;
    QImage base_;  // the chart without what the pointer changes, at the buffer's ratio
    bool baseDirty_ = true;
    // What the base was painted for: a view changed from outside shows too.
    std::tuple<std::array<bool, ChronicleSeriesCount>, std::int64_t, std::int64_t> baseKey_;
    QEventLoop* loop_ = nullptr;
    FileChooser choose_;
    MessageFunction message_ = ShowMessage;
};

}  // namespace tg::ui
