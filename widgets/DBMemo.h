#pragma once

#include "widgets/DBFieldBinding.h"

#include <QPlainTextEdit>

namespace brx {

// A text box bound to a memo field of a DataSource's table (see DBFieldBinding).
class DBMemo : public QPlainTextEdit, public DBFieldBinding {
    Q_OBJECT
public:
    explicit DBMemo(DataSource &source, QWidget *parent = nullptr);

signals:
    // The user changed the text and the record buffer took it; a new record's
    // text shown does not count.
    void textEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString controlText() const override { return toPlainText(); }
    void showControlText(const QString &text) override { setPlainText(text); }
    bool isControlReadOnly() const override { return isReadOnly(); }
    void setControlReadOnly(bool readOnly) override { setReadOnly(readOnly); }
};

} // namespace brx
