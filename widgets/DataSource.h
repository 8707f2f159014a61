#pragma once

#include "widgets/Messages.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace brx::store {
class Table;
}

namespace brx {

// What binds data-aware controls to one table: they read the table through
// it, learn of its changes through its signals, and run what the user does
// through run(), so that an error of the store is shown and never reaches the
// event loop.
class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(store::Table &table, Messages &messages, QObject *parent = nullptr);

    store::Table &table() const { return *m_table; }
    Messages &messages() const { return *m_messages; }

    bool isActive() const;
    // The record is being edited or inserted.
    bool isEditing() const;
    // A record is shown: the table is open and has a current record, or one
    // being inserted.
    bool hasRecord() const;
    // The record buffer changed since the edit or insert began (values an
    // insert's own reaction puts into a new record do not count). An inserted
    // record nobody touched can be dropped.
    bool isModified() const { return m_modified; }

    // Runs a user's action; an error shows its text. False when it failed.
    template <class F>
    bool run(F &&action)
    {
        return guarded(*m_messages, std::forward<F>(action));
    }

    // The user's first change: a browsed record goes into edit state.
    void beginEdit();
    // Inserts a record on a control's behalf, unless beforeInsert says no.
    void insert();
    // Runs before each insert: may store what the new record depends on;
    // false, or an exception with its message, and nothing is inserted.
    std::function<bool()> beforeInsert;
    // A value a control puts into the record buffer (edit state first).
    // Text is converted as the field's type requires.
    void setText(const QString &field, const QString &text);
    void setValue(const QString &field, const QVariant &value);

    // What a control shows of a field: its text on the shown record; empty
    // with no record, no field, or a field the table lacks (that error shows
    // when the user acts on it).
    QString shownText(const QString &field) const;
    // Esc in a control: drops the changes of a record being edited or
    // inserted (and what the controls hold typed for it). False when there
    // was none, so the key can go on.
    bool cancelEditing();

    // Before an action that stores or leaves the record (a post, a move):
    // what a control holds typed and not yet in the record buffer (an open
    // cell editor) goes there. False when a control's text was refused: the
    // control keeps it and the error was shown, so the action must not go on.
    bool commitTyping();
    // Before the record's changes are dropped: the controls forget such text.
    void dropTyping();

    // Asks whether to delete the current record and deletes it on yes.
    // Returns whether it was deleted.
    bool removeAsked();

signals:
    void currentChanged();
    void recordsChanged();
    void stateChanged();
    // commitTyping() asks each control; one whose text was refused clears `taken`.
    void typingToCommit(bool &taken);
    void typingToDrop();

private:
    store::Table *m_table;
    Messages *m_messages;
    bool m_modified = false;
};

} // namespace brx
