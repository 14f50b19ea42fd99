#include "help/help_topic_view.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>

#include "look/fonts_and_colours.h"

namespace tg {
namespace {

// The window is narrow; the default list indent of 40 px would eat a fifth of it.
constexpr qreal ListIndentPixels = 18;

// One file line is one paragraph. A lone CR would start a new block in the
// document and other control bytes draw as boxes, so they show as blanks.
QString ParagraphText(const std::string& utf8) {
    QString text = QString::fromStdString(utf8);
    for (QChar& ch : text) {
        if (ch.unicode() < 0x20 && ch != u'\t') ch = u' ';
    }
    return text;
}

QTextCharFormat CharFormatOf(const HelpParagraph& paragraph) {
    QTextCharFormat format;
    format.setForeground(HelpTextColour(paragraph.Colour));
    format.setFontWeight(paragraph.Bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(paragraph.Underline);
    return format;
}

QTextBlockFormat BlockFormatOf(const HelpParagraph& paragraph) {
    QTextBlockFormat format;
    format.setAlignment(paragraph.Alignment == HelpAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
    return format;
}

}  // namespace

QColor HelpTextColour(HelpColour colour) {
    return colour == HelpColour::Red ? QColor(255, 0, 0) : QColor(0, 0, 128);
}

QColor HelpViewBackground() { return QColor::fromRgb(FieldBackground); }

void RenderHelpTopic(QTextDocument& document, const HelpTopic& topic) {
    document.clear();
    document.setIndentWidth(ListIndentPixels);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    bool first = true;
    for (const HelpParagraph& paragraph : topic) {
        const QTextCharFormat chars = CharFormatOf(paragraph);
        if (first) {  // the empty document already has its one block
            cursor.setBlockFormat(BlockFormatOf(paragraph));
            cursor.setBlockCharFormat(chars);
            first = false;
        } else {
            cursor.insertBlock(BlockFormatOf(paragraph), chars);
        }
        if (!paragraph.Bullet) {
            list = nullptr;
        } else if (list) {
            list->add(cursor.block());
        } else {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            bullets.setIndent(1);
            list = cursor.createList(bullets);
        }
        cursor.insertText(ParagraphText(paragraph.Text), chars);
    }
    cursor.endEditBlock();
}

}  // namespace tg
