#pragma once

#include "widgets/DBFieldBinding.h"

#include <QLineEdit>

namespace brx {

// A one-line box bound to a text field of a DataSource's table (see
// DBFieldBinding). It takes no more characters than the field holds.
class DBEdit : public QLineEdit, public DBFieldBinding {
    Q_OBJECT
public:
    explicit DBEdit(DataSource &source, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString controlText() const override { return text(); }
    void showControlText(const QString &text) override { setText(text); }
    bool isControlReadOnly() const override { return isReadOnly(); }
    void setControlReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void fieldChanged() override;
};

} // namespace brx
