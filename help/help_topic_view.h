// Rendering a loaded help topic into the rich-text view of the help window.
#pragma once

#include <QColor>
#include <QTextDocument>

#include "help/help_topic_file.h"

namespace tg {

QColor HelpTextColour(HelpColour colour);  // navy 0,0,128 or red 255,0,0
QColor HelpViewBackground();               // FieldBackground

// Replaces the whole document with the topic: one block per paragraph, in
// its colour, weight, underline and alignment, bulleted paragraphs in a
// round-bullet list (a run of them is one list). An empty topic leaves the
// document empty.
void RenderHelpTopic(QTextDocument& document, const HelpTopic& topic);

}  // namespace tg
