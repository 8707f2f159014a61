#pragma once

#include "widgets/DBFieldBinding.h"

#include <QPlainTextEdit>

namespace brx {

// A text box bound to a memo field of a DataSource's table (see DBFieldBinding).
//
// A line far longer than any note (a pasted file, say) would have to be laid
// out whole, which takes seconds and more for some hundred thousand
// characters. Such a line is shown in pieces, each a paragraph of its own
// that goes on the line of the one before: only the pieces in view are laid
// out. The breaks between them are no part of the text: the record gets the
// line whole, copying leaves them out, Backspace and Delete step over them,
// and Enter in a piece makes a line of its own; a long line pasted is laid in
// pieces too. Lines of a normal length are shown as they are.
class DBMemo : public QPlainTextEdit, public DBFieldBinding {
    Q_OBJECT
public:
    // A line longer than this is shown in pieces of at most kPiece characters.
    static constexpr int kLongLine = 4096;
    static constexpr int kPiece = 1024;

    explicit DBMemo(DataSource &source, QWidget *parent = nullptr);

    // The text as the record holds it, without the breaks between pieces.
    QString text() const { return controlText(); }

signals:
    // The user changed the text and the record buffer took it; a new record's
    // text shown does not count.
    void textEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    QString controlText() const override;
    void showControlText(const QString &text) override;
    bool isControlReadOnly() const override { return isReadOnly(); }
    void setControlReadOnly(bool readOnly) override { setReadOnly(readOnly); }

    // The text at the cursor (in place of a selection), its long lines in pieces.
    void insertInPieces(const QString &text);
    // The document's text from position `from` on, given as `plain`, without
    // the breaks between pieces.
    QString withoutPieceBreaks(const QString &plain, int from) const;
    // Enter in a piece: the new line is a line of its own, not a piece.
    void newLine();
    // Backspace at the start of a piece, Delete at the end of one: the
    // cursor first steps over the break, so that the key takes a character.
    void stepOverPieceBreak(const QKeyEvent &event);

    bool m_pieces = false; // the text shown has a line in pieces
};

} // namespace brx
