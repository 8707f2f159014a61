#pragma once

#include <QString>

class QKeyEvent;
class QObject;

namespace brx {

class DataSource;

// What the text controls bound to one field of a DataSource's table share
// (DBEdit, DBMemo): the control shows the current record's text, and showing
// it is not typing; what the user types goes into the record buffer at once
// (the first change puts the record into edit state, so a move or a post
// stores it), and a refused change shows the record's text again. The control
// follows the table's moves, state changes and re-reads, takes nothing while
// no record is shown, and Esc drops the record's changes.
//
// A control derives from its Qt widget and from this, gives access to its
// text and its read-only switch, calls load() once it is built, typed() on
// every change of its text, and cancelOnEscape() from its key handler.
class DBFieldBinding {
public:
    DBFieldBinding(const DBFieldBinding &) = delete;
    DBFieldBinding &operator=(const DBFieldBinding &) = delete;

    void setField(const QString &field);
    QString field() const { return m_field; }

protected:
    // `control` is the widget itself: the table's signals reach it only while it lives.
    DBFieldBinding(DataSource &source, QObject &control);
    virtual ~DBFieldBinding() = default;

    DataSource &source() const { return m_source; }

    virtual QString controlText() const = 0;
    virtual void showControlText(const QString &text) = 0;
    virtual bool isControlReadOnly() const = 0;
    virtual void setControlReadOnly(bool readOnly) = 0;
    // The field changed; the control may adapt to it.
    virtual void fieldChanged() {}

    // Shows the field of the shown record (nothing without one).
    void load();
    // The control's text changed: the user's change goes into the record
    // buffer. Returns whether the buffer took it; a change made by load() and
    // one while read-only do not count.
    bool typed();
    // Esc while the record is being edited or inserted drops its changes;
    // returns whether the key was used up that way.
    bool cancelOnEscape(const QKeyEvent &event);

private:
    DataSource &m_source;
    QString m_field;
    bool m_loading = false; // the text changes because the record did
    bool m_writing = false; // the record changes because the text did
};

} // namespace brx
