#pragma once

#include <QGroupBox>
#include <QString>

#include <vector>

class QRadioButton;
class QVBoxLayout;

namespace brx {

class DataSource;

// One choice of a DBRadioGroup: its caption, and the value it stands for,
// as text.
struct DBRadioItem {
    QString caption;
    QString value;
};

// A captioned column of choices bound to a field of a DataSource's table. The
// choice whose value is the field's stored value is checked (none for a field
// without a value or with a value no choice has); choosing one puts the record
// into edit state and sets the field to its value.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(DataSource &source, QWidget *parent = nullptr);

    void setField(const QString &field);
    QString field() const { return m_field; }
    void setItems(const std::vector<DBRadioItem> &items);
    const std::vector<DBRadioItem> &items() const { return m_items; }
    QRadioButton *button(int index) const;

    // The checked choice; -1 when none is.
    int itemIndex() const;
    // Chooses as the user's click does; -1 or a choice that is not there: nothing.
    void setItemIndex(int index);

private:
    void load();

    DataSource &m_source;
    QString m_field;
    std::vector<DBRadioItem> m_items;
    std::vector<QRadioButton *> m_buttons;
    QVBoxLayout *m_column;
};

} // namespace brx
