#pragma once

#include <QLineEdit>
#include <QString>

namespace brx {

class DataSource;

// A one-line box bound to a text field of a DataSource's table. It shows the
// current record's text; what the user types goes into the record buffer as
// it is typed (the first change puts the record into edit state), so a move
// or a post stores it. It takes no more characters than the field holds.
// Esc drops the record's changes.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(DataSource &source, QWidget *parent = nullptr);

    void setField(const QString &field);
    QString field() const { return m_field; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void typed();

    DataSource &m_source;
    QString m_field;
    bool m_writing = false; // the record changes because the text did
};

} // namespace brx
