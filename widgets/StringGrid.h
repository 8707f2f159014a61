#pragma once

#include <QTableWidget>

#include <functional>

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

private:
    void refreshFlags();
    Qt::ItemFlags cellFlags(int row, int column) const;

    int m_fixedRows = 0;
    int m_fixedCols = 0;
    friend class StringGridDelegate;
};

} // namespace brx
