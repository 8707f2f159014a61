#pragma once

#include <QLineEdit>
#include <QStringList>

class QShortcut;

namespace brx {

class DataSource;

// A find field over a DataSource's table: as the user types, the table shows
// only the records that hold the text in one of the fields, whatever the case
// (in the plate fields, registration numbers, blanks do not count and look-
// alike Cyrillic and Latin letters are one; store::Table::setFind). Ctrl+F
// anywhere in the window while the field is shown puts the cursor in it, Esc
// clears it (all records again, the current one kept), Enter makes the first
// record found the current one.
class DBFind : public QLineEdit {
    Q_OBJECT
public:
    DBFind(DataSource &source, const QStringList &fields, const QStringList &plateFields, QWidget *parent = nullptr);

    // Ctrl+F: the cursor in the field, its text selected.
    void focusFind();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void find(const QString &text);

    DataSource *m_source;
    QStringList m_fields;
    QStringList m_plateFields;
    QShortcut *m_shortcut;
};

} // namespace brx
