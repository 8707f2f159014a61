#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace brx {

class DataSource;

// A text box bound to a memo field of a DataSource's table. It shows the
// current record's text; what the user types goes into the record buffer as
// it is typed (the first change puts the record into edit state), so a move
// or a post stores it. Esc drops the record's changes.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(DataSource &source, QWidget *parent = nullptr);

    void setField(const QString &field);
    QString field() const { return m_field; }

signals:
    // The user changed the text and the record buffer took it; a new record's
    // text shown does not count.
    void textEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void typed();

    DataSource &m_source;
    QString m_field;
    bool m_loading = false; // the text changes because the record did
    bool m_writing = false; // the record changes because the text did
};

} // namespace brx
