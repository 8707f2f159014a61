#pragma once

#include <QLineEdit>
#include <QStringList>

#include <memory>
#include <string>

class QShortcut;

namespace brx {

class DataSource;
class Timer;
class TimerFactory;

// A find field over a DataSource's table: as the user types, the table shows
// only the records that hold the text in one of the fields, whatever the case
// (in the plate fields, registration numbers, blanks do not count and look-
// alike Cyrillic and Latin letters are one; store::Table::setFind). Ctrl+F
// anywhere in the window while the field is shown puts the cursor in it, Esc
// clears it (all records again, the current one kept), Enter makes the first
// record found the current one.
//
// While the field is shown, what a find looks through is read ahead in small
// parts on the timer `warmName` (one part a tick), whenever the table's
// records were read anew: so the first keystroke does not wait for every
// record to be read. A store that refuses is left alone here: the keystroke
// reads what is left and reports it.
class DBFind : public QLineEdit {
    Q_OBJECT
public:
    DBFind(DataSource &source, const QStringList &fields, const QStringList &plateFields, QWidget *parent = nullptr);
    ~DBFind() override;

    // Reading ahead, on a timer of this factory; without a call, nothing is read ahead.
    void readAhead(TimerFactory &timers, const std::string &warmName);

    // Ctrl+F: the cursor in the field, its text selected.
    void focusFind();

    // Records read ahead each tick, and the ticks' interval.
    static constexpr int kAheadRows = 1000;
    static constexpr int kAheadMs = 5;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void find(const QString &text);
    // Starts reading ahead when there is something to read.
    void aheadNeeded();
    void readAheadPart();

    DataSource *m_source;
    QStringList m_fields;
    QStringList m_plateFields;
    QShortcut *m_shortcut;
    std::unique_ptr<Timer> m_ahead;
};

} // namespace brx
