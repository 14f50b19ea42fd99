/*
 * Draws a game's history as an interactive chart and saves it as a picture or a table. Pointer,
 * wheel and key handlers change view_, then call ChartChanged when the series or years differ, or
 * SceneChanged when only the marks, focus or drag do. Both set dirty flags and ask for a repaint,
 * and PaintPass then rebuilds the cached chart if needed, lays the overlay on it and draws the
 * buttons last. Invisible child widgets hold the keyboard focus, so their keys pass through
 * eventFilter before the window's own key handler. The history is held by reference and must
 * outlive the window.
 */
#include "ui/chronicle/chronicle_window.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <string>

#include "storage/atomic_file.h"
#include "ui/chronicle/chronicle_painter.h"
#include "ui/dialogs/window_placement.h"

namespace tg::ui {

namespace L = chronicle_layout;

namespace {

// A drag shorter than this is a click.
constexpr int DragSlack = 4;

// Returns an empty string when the player cancels, which both save methods take as a quiet stop.
// SetFileChooser replaces this dialog.
QString DefaultChooser(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

// The first case that fits wins: no months, then months without events, then the hint about marks.
// The constructor calls it once; a successful export later overwrites the text.
QString Note(const ChronicleHistory& history) {
    if (history.Months().empty()) return QStringLiteral("Летопись пока пуста: ни один месяц ещё не сыгран.");
    if (history.Events().empty())
        return QStringLiteral("Событий пока не было. Наведите указатель на график, чтобы прочитать значения месяца.");
    return QStringLiteral("Наведите указатель на значок события или щёлкните по нему, чтобы прочитать его "
                          "сообщение; стрелки ← и → на графике ведут от события к событию.");
}

// Invisible, it holds the keyboard focus for a part of the painted window.
QWidget* MakeStandIn(QWidget& window, const QRect& place) {
    auto* w = new QWidget(&window);
    w->setFocusPolicy(Qt::TabFocus);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_NoSystemBackground);
    w->setGeometry(place);
    w->show();
    return w;
}

}  // namespace

// Latin letters are settled by the key code alone, so on a Latin layout where another letter sits
// in the place of L, that letter is refused. The scan code decides only for keys outside A to Z,
// such as Cyrillic ones.
bool IsChronicleKey(int key, quint32 scanCode) {
    if (key == Qt::Key_L) return true;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return false;
    // X11 and Wayland report the evdev code + 8 of the physical key.
    return scanCode == 46;
}

ChronicleWindow::ChronicleWindow(const ChronicleHistory& history, QWidget* parent)
    : BufferedWindow(L::Width, L::Height, parent), history_(history), view_(history), note_(Note(history)),
      choose_(DefaultChooser) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Летопись — Тихоград"));
    // Without tracking, move events would come only while a button is held, and hovering would
    // tell nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i) {
        toggles_[i] = MakeStandIn(*this, ChronicleView::ToggleRect(static_cast<ChronicleSeries>(i)));
        toggles_[i]->installEventFilter(this);
    }
    chart_ = MakeStandIn(*this, L::ChartPanel);
    chart_->installEventFilter(this);
    LayOutButtons();
    // After the toggles and the chart: Tab reaches the buttons last.
    focus_ = std::make_unique<ButtonFocus>(*this, ButtonFocus::Links{[this](std::size_t i) {
        if (PressGameWindowButton(buttons_, i)) RequestRepaint();
    }, [this] { RequestRepaint(); }});
    focus_->Sync(buttons_, chart_);
    callbacks_ = {[this] { RequestRepaint(); }, [this](int i) { FireButton(i); },
                  [this](QPainter& p, const QRect& area) {
                      // Draws every plate again but clipped to the area asked for; save and
                      // restore keep the clip from reaching what the painter draws next.
                      p.save();
                      p.setClipRect(area);
                      for (std::size_t i = 0; i <= LastButtonIndex(buttons_); ++i)
                          PaintButtonPlate(p, buttons_.Buttons[i]);
                      p.restore();
                  }};
}

ChronicleWindow::~ChronicleWindow() = default;

void ChronicleWindow::LayOutButtons() {
    struct Place {
        int Width;
        const char* Caption;
    };
    static constexpr Place places[] = {
        {150, "Весь период"}, {180, "Сохранить рисунок"}, {180, "Сохранить таблицу"}, {120, "Закрыть"}};
    constexpr int gap = 20;
    // Centres the row: the widths and three gaps make 690, so it starts at (800 - 690) / 2 = 55
    // and the buttons stand at 55, 225, 425 and 625. The widths are repeated here by hand, so a
    // change in the table must be made in this sum too.
    int left = (L::Width - (150 + 180 + 180 + 120 + 3 * gap)) / 2;
    for (std::size_t i = 0; i < std::size(places); ++i) {
        TGameBut& b = buttons_.Buttons[i];
        b = {1, left, L::ButtonTop, places[i].Width, L::ButtonHeight, ButtonIdle, places[i].Caption};
        left += places[i].Width + gap;
    }
    // Set to 3, the index of the last button, though four entries are filled.
    buttons_.ButtonCount = ChronicleClose;
    buttons_.CaptionColour = CaptionGame;
}

void ChronicleWindow::RunModal() {
    setWindowModality(Qt::ApplicationModal);
    CentreOnScreen(*this);
    show();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    QEventLoop loop;
    // closeEvent ends the loop through this pointer. It is cleared after exec because the loop is
    // a local that dies with this call.
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void ShowChronicleWindow(QWidget* parent, const ChronicleHistory& history) {
    ChronicleWindow window(history, parent);
    window.RunModal();
    if (parent != nullptr) parent->activateWindow();
}

std::optional<ChronicleSeries> ChronicleWindow::FocusedToggle() const {
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i)
        if (toggles_[i]->hasFocus()) return static_cast<ChronicleSeries>(i);
    return std::nullopt;
}

QString ChronicleWindow::MessageText() const {
    // A hovered mark comes before the chosen one, and the note shows only when there is neither.
    // The index is used unchecked, so Hovered and Chosen must fit the current Marks().
    if (const auto told = view_.ToldMark()) {
        const ChronicleMark& m = view_.Marks()[*told];
        return MarkHeading(m) + '\n' + MarkText(m);
    }
    return note_;
}

void ChronicleWindow::SceneChanged() {
    sceneDirty_ = true;
    RequestRepaint();
}

void ChronicleWindow::ChartChanged() {
    baseDirty_ = true;
    SceneChanged();
}

void ChronicleWindow::PaintPass(QImage& buffer, bool freshBuffer) {
    // The cached chart must match the buffer in pixel size and in ratio, so moving to a screen of
    // another density paints it anew.
    const bool baseFits = base_.size() == buffer.size() && base_.devicePixelRatio() == buffer.devicePixelRatio();
    // Comparing the series and span catches changes made through View(), which set no dirty flag.
    const auto key = std::make_tuple(view_.ShownSeries(), view_.SpanStart(), view_.SpanEnd());
    if (baseDirty_ || !baseFits || key != baseKey_) {
        baseDirty_ = false;
        baseKey_ = key;
        base_ = QImage(buffer.size(), QImage::Format_RGB32);
        base_.setDevicePixelRatio(buffer.devicePixelRatio());
        QPainter painter(&base_);
        PaintChronicleBase(painter, view_);
        // A new base is invisible until it is copied into the buffer, so the scene has to be drawn
        // again as well.
        sceneDirty_ = true;
    }
    if (sceneDirty_ || freshBuffer) {
        sceneDirty_ = false;
        QPainter painter(&buffer);
        painter.drawImage(QPoint(0, 0), base_);
        std::optional<QRect> drag;
        // The band appears only from the distance at which a release counts as a drag, so a small
        // slip during a click draws nothing.
        if (dragFrom_ && std::abs(dragTo_ - *dragFrom_) >= DragSlack)
            drag = QRect(QPoint(std::min(*dragFrom_, dragTo_), L::Plot.top()),
                         QPoint(std::max(*dragFrom_, dragTo_), L::Plot.bottom()));
        PaintChronicleOverlay(painter, {view_, false, note_, FocusedToggle(), chart_->hasFocus(), drag});
        for (std::size_t i = 0; i <= LastButtonIndex(buttons_); ++i) PaintButtonPlate(painter, buttons_.Buttons[i]);
    }
    // Closed before the buttons: an action may open a dialog, inside which
    // this window paints again.
    focus_->Sync(buttons_, chart_);
    buttonPainter_.PaintGameWindowButtons(buffer, buttons_, callbacks_, focus_->Focused());
}

QImage ChronicleWindow::ChartPicture() const {
    const qreal ratio = devicePixelRatioF();
    // The size is in device pixels: at a ratio of 1.5 the 800×482 area becomes 1200×723. With the
    // same ratio set on the image, the painter goes on using layout coordinates.
    QImage picture(L::Picture.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    PaintChronicleScene(painter, {view_, true, {}, std::nullopt, false, std::nullopt});
    return picture;
}

void ChronicleWindow::FireButton(int index) {
    switch (index) {
        case ChronicleWhole: view_.ShowWhole(); ChartChanged(); break;
        case ChroniclePicture: SavePicture(); break;
        case ChronicleTable: SaveTable(); break;
        case ChronicleClose: close(); break;
        default: break;
    }
}

QString ChronicleWindow::Suggested(const QString& suffix) const {
    QString city = QString::fromStdString(history_.CityName());
    // A slash in the city's name would be read as a folder: «А/Б» gives «Летопись А-Б».
    city.replace('/', '-');
    const QString name = city.isEmpty() ? QStringLiteral("Летопись") : QStringLiteral("Летопись ") + city;
    return QDir::current().filePath(name + suffix);
}

// Writes the bytes and reports the result. `what` names the thing in the error box, and `told` is
// the success note with %1 for the path. On failure the note and the chosen mark stay as they
// were.
bool ChronicleWindow::WriteExport(const QString& what, const QString& path, const std::string& bytes,
                                  const QString& told) {
    const Outcome outcome = WriteFileAtomically(std::filesystem::path(path.toStdString()), bytes);
    if (!outcome) {
        const QString reason = QString::fromStdString(FileProblemReason(outcome));
        // One arg call with three values fills them in together, so a file name that itself
        // contains %3 is not substituted again.
        message_(this, BoxKind::Error,
                 QStringLiteral("Не удалось сохранить %1 «%2»: %3.").arg(what, QFileInfo(path).fileName(), reason),
                 false);
        return false;
    }
    note_ = told.arg(QDir::toNativeSeparators(path));
    // A chosen mark would hide the new note, because MessageText prefers it.
    view_.Chosen.reset();
    SceneChanged();
    return true;
}

bool ChronicleWindow::SavePicture() {
    QString path = choose_(this, QStringLiteral("Сохранить рисунок летописи"), Suggested(QStringLiteral(".png")),
                           QStringLiteral("Рисунок PNG (*.png)"));
    if (path.isEmpty()) return false;
    // The check ignores case: "a.PNG" is kept, while "a" becomes "a.png".
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    QByteArray png;
    QBuffer device(&png);
    // The picture is encoded in memory first, so a failure here leaves the disk untouched.
    if (!device.open(QIODevice::WriteOnly) || !ChartPicture().save(&device, "PNG")) {
        message_(this, BoxKind::Error, QStringLiteral("Не удалось составить рисунок летописи."), false);
        return false;
    }
    return WriteExport(QStringLiteral("рисунок"), path, png.toStdString(),
                       QStringLiteral("Рисунок летописи сохранён в файл «%1»."));
}

bool ChronicleWindow::SaveTable() {
    QString path = choose_(this, QStringLiteral("Сохранить таблицу летописи"), Suggested(QStringLiteral(".csv")),
                           QStringLiteral("Таблица CSV (*.csv)"));
    if (path.isEmpty()) return false;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
    return WriteExport(QStringLiteral("таблицу"), path, ChronicleCsv(history_),
                       QStringLiteral("Таблица летописи сохранена в файл «%1»: её откроет любая электронная таблица."));
}

void ChronicleWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (HighlightAt(buttons_, p.x(), p.y())) RequestRepaint();
    const auto hovered = view_.MarkAt(p);
    const auto cursor = view_.MonthAt(p);
    const bool dragging = dragFrom_.has_value();
    // Keeps the end of the drag on the plot, columns 96 to 619: a pointer at 700 counts as 619.
    if (dragging) dragTo_ = std::clamp(p.x(), L::Plot.left(), L::Plot.right());
    // Moves that change nothing cost no repaint, but during a drag the band follows each one.
    if (hovered != view_.Hovered || cursor != view_.CursorMonth || dragging) {
        view_.Hovered = hovered;
        view_.CursorMonth = cursor;
        SceneChanged();
    }
}

void ChronicleWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && L::Plot.contains(p)) {
        dragFrom_ = p.x();
        dragTo_ = p.x();
    }
}

void ChronicleWindow::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (dragFrom_) {
        // Sorted, so dragging from right to left picks the same years.
        const int from = std::min(*dragFrom_, dragTo_), to = std::max(*dragFrom_, dragTo_);
        dragFrom_.reset();
        if (to - from >= DragSlack) {
            // Both ends widen to whole years: months 25 and 50 lie in 1902 and 1904, so the span
            // runs from January 1902 to December 1904.
            view_.ShowYears(static_cast<int>(YearOfOrdinal(view_.OrdinalAt(from))),
                            static_cast<int>(YearOfOrdinal(view_.OrdinalAt(to))));
            ChartChanged();
            // A finished drag is not a click, so a button under the release point is not pressed.
            return;
        }
    }
    Clicked(p);
    if (PressGameWindow(buttons_, p.x(), p.y())) RequestRepaint();
}

void ChronicleWindow::Clicked(QPoint p) {
    if (const auto s = ChronicleView::ToggleAt(p)) {
        view_.Toggle(*s);
        ChartChanged();
        return;
    }
    if (const auto mark = view_.MarkAt(p)) {
        // A second click on the chosen mark lets it go.
        view_.Chosen = view_.Chosen == mark ? std::nullopt : mark;
        SceneChanged();
    }
}

void ChronicleWindow::wheelEvent(QWheelEvent* event) {
    const QPointF p = event->position();
    // Purely sideways scrolling has a vertical delta of 0 and must not zoom out.
    if (!L::ChartPanel.contains(p.toPoint()) || event->angleDelta().y() == 0) return event->ignore();
    const std::int64_t at = view_.OrdinalAt(p.x());
    if (event->angleDelta().y() > 0) view_.ZoomIn(at);
    else view_.ZoomOut(at);
    ChartChanged();
}

void ChronicleWindow::leaveEvent(QEvent* event) {
    BufferedWindow::leaveEvent(event);
    // The point (-1, -1) lies outside the window, so no button stays lit.
    if (HighlightAt(buttons_, -1, -1)) RequestRepaint();
    if (view_.Hovered || view_.CursorMonth) {
        view_.Hovered.reset();
        view_.CursorMonth.reset();
        SceneChanged();
    }
}

bool ChronicleWindow::ZoomKey(int key) {
    // The keys have no pointer position, so they zoom round the middle: a span of months 0 to 120
    // gives 60.
    const std::int64_t middle = (view_.SpanStart() + view_.SpanEnd()) / 2;
    if (key == Qt::Key_Plus || key == Qt::Key_Equal) view_.ZoomIn(middle);
    else if (key == Qt::Key_Minus || key == Qt::Key_Underscore) view_.ZoomOut(middle);
    else if (key == Qt::Key_Home) view_.ShowWhole();
    else return false;
    ChartChanged();
    return true;
}

bool ChronicleWindow::ToggleKey(std::size_t index, int key) {
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        view_.Toggle(static_cast<ChronicleSeries>(index));
        ChartChanged();
        return true;
    }
    const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    if (step == 0) return false;
    const std::size_t n = ChronicleSeriesCount;
    // Adding n before subtracting keeps the unsigned index from wrapping below zero; Up on the
    // first toggle goes to the last, and Down on the last to the first.
    toggles_[step < 0 ? (index + n - 1) % n : (index + 1) % n]->setFocus(Qt::TabFocusReason);
    return true;
}

bool ChronicleWindow::ChartKey(int key) {
    const int step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    if (step == 0) return false;
    const auto span = std::make_pair(view_.SpanStart(), view_.SpanEnd());
    view_.ChooseNext(step);
    // ChooseNext may move the span to reach an event outside it; only then does the chart itself
    // need painting again.
    if (span != std::make_pair(view_.SpanStart(), view_.SpanEnd())) ChartChanged();
    else SceneChanged();
    return true;
}

bool ChronicleWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // The focus frame is part of the overlay, so it must be redrawn whenever focus comes or goes.
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) SceneChanged();
    if (type != QEvent::KeyPress) return BufferedWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i)
        if (watched == toggles_[i] && ToggleKey(i, key)) return true;
    if (watched == chart_ && ChartKey(key)) return true;
    return BufferedWindow::eventFilter(watched, event);
}

void ChronicleWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape || IsChronicleKey(key, event->nativeScanCode())) {
        if (HighlightButton(buttons_, ChronicleClose)) RequestRepaint();
        close();
        return;
    }
    if (ZoomKey(key)) return;
    BufferedWindow::keyPressEvent(event);
}

void ChronicleWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Lets RunModal return; the pointer is null when the window was shown without it.
    if (loop_ != nullptr) loop_->quit();
}

}  // namespace tg::ui
