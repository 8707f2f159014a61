#include "widgets/DBMemo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace brx {

namespace {

// The block property of a piece that goes on the line of the block before.
constexpr int kGoesOn = QTextFormat::UserProperty;

bool goesOn(const QTextBlock &block) { return block.blockFormat().boolProperty(kGoesOn); }

// What the document takes as the end of a paragraph; "\r\n" is one.
bool endsParagraph(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1;
}

bool hasLongLine(const QString &text)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (endsParagraph(text[i]))
            lineStart = i + 1;
        else if (i - lineStart >= DBMemo::kLongLine)
            return true;
    return false;
}

// Where the piece of a long line that begins at `at` ends: after the last
// blank in its second half where there is one, so that the break falls where
// the line could wrap anyway; never inside a surrogate pair.
qsizetype pieceEnd(QStringView line, qsizetype at)
{
    qsizetype end = at + DBMemo::kPiece;
    for (qsizetype i = end - 1; i > at + DBMemo::kPiece / 2; --i)
        if (line[i] == QLatin1Char(' ')) {
            end = i + 1;
            break;
        }
    if (line[end - 1].isHighSurrogate())
        --end;
    return end;
}

// Each paragraph the text is shown in, in order: a line, or a piece of a
// long line, with whether it goes on the line of the paragraph before.
// What ends a paragraph is no part of any.
template <class Piece>
void forEachPiece(const QString &text, Piece &&piece)
{
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < text.size() && !endsParagraph(text[end]))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        qsizetype at = 0;
        if (line.size() > DBMemo::kLongLine)
            while (line.size() - at > DBMemo::kPiece) {
                const qsizetype cut = pieceEnd(line, at);
                piece(line.mid(at, cut - at), at > 0);
                at = cut;
            }
        piece(line.mid(at), at > 0);
        if (end == text.size())
            return;
        const bool crlf = text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n');
        start = end + (crlf ? 2 : 1);
    }
}

} // namespace

DBMemo::DBMemo(DataSource &source, QWidget *parent) : QPlainTextEdit(parent), DBFieldBinding(source, *this)
{
    // Raised by the record's text shown as well; the binding tells the two apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (typed())
            emit textEdited();
    });
    load();
}

void DBMemo::showControlText(const QString &text)
{
    m_pieces = hasLongLine(text);
    if (!m_pieces) {
        setPlainText(text);
        return;
    }
    setPlainText(QString());
    // Laying the pieces out is part of showing the text, not a step to undo.
    document()->setUndoRedoEnabled(false);
    insertInPieces(text);
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
}

void DBMemo::insertInPieces(const QString &text)
{
    m_pieces = true;
    QTextCursor c = textCursor();
    // One edit: the layout hears of one change rather than lay out each piece
    // at once, and an undo takes it back whole.
    c.beginEditBlock();
    c.removeSelectedText();
    QTextBlockFormat lineFormat = c.blockFormat();
    lineFormat.clearProperty(kGoesOn);
    QTextBlockFormat pieceFormat = lineFormat;
    pieceFormat.setProperty(kGoesOn, true);
    bool first = true;
    forEachPiece(text, [&](QStringView part, bool goesOn) {
        if (!first)
            c.insertBlock(goesOn ? pieceFormat : lineFormat);
        first = false;
        c.insertText(part.toString());
    });
    c.endEditBlock();
    setTextCursor(c);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    // A long line pasted or dropped is laid in pieces, as one shown.
    const QString text = source->hasText() ? source->text() : QString();
    if (isReadOnly() || !hasLongLine(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertInPieces(text);
    ensureCursorVisible();
}

QString DBMemo::controlText() const
{
    return m_pieces ? withoutPieceBreaks(toPlainText(), 0) : toPlainText();
}

QString DBMemo::withoutPieceBreaks(const QString &plain, int from) const
{
    QString out;
    out.reserve(plain.size());
    qsizetype copied = 0;
    for (QTextBlock b = document()->findBlock(from).next(); b.isValid(); b = b.next()) {
        const qsizetype brk = b.position() - 1 - from; // the break before the block, in `plain`
        if (brk >= plain.size())
            break;
        if (brk < 0 || !goesOn(b))
            continue;
        out += QStringView(plain).mid(copied, brk - copied);
        copied = brk + 1;
    }
    out += QStringView(plain).mid(copied);
    return out;
}

QMimeData *DBMemo::createMimeDataFromSelection() const
{
    if (!m_pieces)
        return QPlainTextEdit::createMimeDataFromSelection();
    const QTextCursor c = textCursor();
    auto *data = new QMimeData;
    const int from = c.selectionStart();
    data->setText(withoutPieceBreaks(toPlainText().mid(from, c.selectionEnd() - from), from));
    return data;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (cancelOnEscape(*event))
        return;
    if (m_pieces && !isReadOnly()) {
        if (event->matches(QKeySequence::InsertParagraphSeparator)) {
            newLine();
            return;
        }
        stepOverPieceBreak(*event);
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::newLine()
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    // A new paragraph takes the format of the one it is split from.
    QTextBlockFormat format = c.blockFormat();
    format.clearProperty(kGoesOn);
    c.insertBlock(format, c.charFormat());
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

void DBMemo::stepOverPieceBreak(const QKeyEvent &event)
{
    QTextCursor c = textCursor();
    if (c.hasSelection())
        return;
    if (event.key() == Qt::Key_Backspace) {
        while (c.atBlockStart() && goesOn(c.block()))
            c.movePosition(QTextCursor::PreviousCharacter);
    } else if (event.key() == Qt::Key_Delete) {
        while (c.atBlockEnd() && goesOn(c.block().next()))
            c.movePosition(QTextCursor::NextCharacter);
    } else {
        return;
    }
    setTextCursor(c);
}

} // namespace brx
