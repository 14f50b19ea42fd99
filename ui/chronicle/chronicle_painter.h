// Paints the chronicle window's scene (everything but the buttons' captions)
// in the game's painted look: the dark panels with their gold rims, the
// gold heading, the series' curves over the years, the event marks on their
// lanes, the legend with its toggles and the message of the mark told.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

#include <optional>

#include "ui/buttons/painted_buttons.h"
#include "ui/chronicle/chronicle_view.h"

namespace tg::ui {

// The colour each series is drawn in, and the colour of a kind's mark.
QColor SeriesColour(ChronicleSeries series);
QColor MarkColour(ChronicleEventKind kind);

struct ChronicleScene {
    const ChronicleView& View;
    // The picture saved to a file: no pointer's cursor, no focus frames.
    bool ForPicture = false;
    QString Note;  // the message panel's text while no mark is told
    std::optional<ChronicleSeries> FocusedToggle;
    bool ChartFocused = false;
    std::optional<QRect> Dragging;  // the span being chosen with the mouse
};

void PaintChronicleScene(QPainter& painter, const ChronicleScene& scene);
// The scene in two layers: what only the series shown and the span of years
// change (the background, the heading, the curves and the marks), and what
// the pointer and the keys change over it (the mark told, the cursor, the
// legend's values, the message, the focus frames).
void PaintChronicleBase(QPainter& painter, const ChronicleView& view);
void PaintChronicleOverlay(QPainter& painter, const ChronicleScene& scene);

// A painted button's plate; its caption is the button painter's.
void PaintButtonPlate(QPainter& painter, const TGameBut& button);

// The heading of a told mark: "Март 1911 — Нобелевская премия".
QString MarkHeading(const ChronicleMark& mark);
// Its message, every event's text in turn.
QString MarkText(const ChronicleMark& mark);

}  // namespace tg::ui
