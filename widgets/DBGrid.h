#pragma once

#include "widgets/DBGridColumn.h"

#include <QTableView>

#include <vector>

namespace brx {

class DataSource;
class DBGridModel;
class DBGridCellDelegate;

// A grid over a DataSource's table: a row per record, the current row and the
// table's current record follow each other, cells are edited in place into
// the record buffer, and leaving a changed row stores it (a refusal is shown
// and the grid stays on the row). A cell text the record refuses is shown
// why and stays in its editor, and the grid on its cell, until it is put
// right or dropped with Esc. A post or a move by another control of the
// same table (a navigator), and an insert by a key the open editor passes
// on, take the editor's text first.
//
// Keys: Enter, F2 or a typed character start a cell edit; Esc drops a cell
// edit, or without one the record's changes; Ctrl+Delete deletes the record
// after a question. With the editing option on, Insert inserts a record and
// Down on the last row appends one.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(DataSource &source, QWidget *parent = nullptr);
    ~DBGrid() override;

    void setColumns(const std::vector<DBGridColumn> &columns);
    // Columns share the width of a grid wider than they are, each in
    // proportion to its own width; in a narrower grid they keep their own.
    // With `fromWidth`, the grid's width at its window's design size, they
    // keep their own widths up to it and share only what the grid has beyond.
    void setColumnsFillWidth(bool on, int fromWidth = 0);
    DBGridModel &gridModel() const { return *m_model; }

    void setEditingOption(bool on) { m_editingOption = on; }
    // The column a record inserted from elsewhere (the navigator) is typed
    // into first, such as a client's number; -1: the column the user was in.
    void setInsertColumn(int column) { m_insertColumn = column; }
    bool editingOption() const { return m_editingOption; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QWidget *openEditor() const;
    // The open cell editor's text into the record (the editor closes), before
    // a post or a move of another control; false when it was refused.
    bool commitTyping();
    // The open cell editor closes without handing its text over.
    void dropTyping();
    void syncToTable();
    void moveTableTo(int row);
    void insertRecord(bool append);
    bool isLastRow() const;
    void showOwnWidths();
    void fitColumns();

    DataSource &m_source;
    DBGridModel *m_model;
    DBGridCellDelegate *m_delegate;
    bool m_editingOption = true;
    bool m_fillWidth = false;
    int m_fillFrom = 0; // the grid's width up to which the columns keep their own
    std::vector<int> m_ownWidths; // the columns' widths as set
    bool m_syncing = false; // the grid follows the table: no move back
    bool m_moving = false;  // the table follows the grid: no follow-up until it is done
    int m_column = 0;       // kept across a reset of the rows
    int m_insertColumn = -1;
    bool m_ownInsert = false; // an insert the grid's own keys made: the column stays
};

} // namespace brx
