#pragma once

#include <QWidget>

#include <array>

class QToolButton;

namespace brx {

class DataSource;

// A row of buttons that move through a DataSource's table and edit it. A
// button is enabled only where its action makes sense for the table's state
// and place; every action shows the store's error instead of failing.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kButtonCount = 10;

    explicit DBNavigator(DataSource &source, QWidget *parent = nullptr);

    QToolButton *button(Button b) const { return m_buttons[size_t(b)]; }
    // Does what pressing the button does; nothing while it is disabled.
    void click(Button b);

private:
    void run(Button b);
    void updateButtons();

    DataSource &m_source;
    std::array<QToolButton *, kButtonCount> m_buttons{};
};

} // namespace brx
