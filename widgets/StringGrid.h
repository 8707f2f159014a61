#pragma once

#include <QSet>
#include <QTableWidget>

#include <functional>

class QPainter;

namespace brx {

// A grid of text cells drawn like the bench's own small tables: fixed rows and
// columns in the heading style, and per-cell looks (highlight colour, text
// placement) decided by the screen that owns it.
class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    struct CellLook {
        QColor fill;                                      // invalid: the grid's own colour
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        int margin = 3;                                   // pixels between cell edge and text
    };

    explicit StringGrid(QWidget *parent = nullptr);

    void setFixedRows(int n);
    void setFixedCols(int n);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    // A heading cell: in a fixed row or a fixed column.
    bool isFixed(int row, int column) const { return row < m_fixedRows || column < m_fixedCols; }

    // Sets the text of a cell, making the cell as needed.
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;

    // How each cell is drawn; called for every cell painted.
    std::function<CellLook(int row, int column)> cellLook;
    // A screen that draws its cells itself: when set, it paints every cell
    // (rect: the cell without the grid lines) instead of cellLook's drawing.
    std::function<void(QPainter &p, const QRect &rect, int row, int column, bool selected)> drawCell;

    // Cells that are not fixed are edited in place: typing on a cell opens its
    // editor with what was typed, as do a double click and F2. Every change in
    // the editor goes into the cell at once, so the cell always holds what the
    // user sees, Enter pressed or not. Off at start; switched off, an open
    // editor closes.
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }

signals:
    // A key went up while the grid or its cell editor had the keyboard: every
    // key pressed there, arrows and Tab included, once per release, told from
    // the event loop right after the key event.
    void keyReleased(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportKeyRelease(int key);
    void refreshFlags();
    Qt::ItemFlags cellFlags(int row, int column) const;

    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_editable = false;
    QSet<int> m_pressed; // keys that went down in the grid or its editor

    friend class StringGridDelegate;
};

} // namespace brx
