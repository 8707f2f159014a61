#pragma once

#include "store/Schema.h"
#include "widgets/DBGridColumn.h"

#include <QAbstractTableModel>

#include <vector>

namespace brx {

class DataSource;

// The records of a DataSource's table as rows of a grid, in the table's order.
// Rows are read on demand through the table's paged grid access, so a long
// table costs only what is on screen. The current record's row shows the
// record buffer; a record being inserted is an extra row at its place (or at
// the end when the grid appended it).
class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DBGridModel(DataSource &source, QObject *parent = nullptr);

    void setColumns(std::vector<DBGridColumn> columns);
    const std::vector<DBGridColumn> &columns() const { return m_columns; }

    // The row of the table's current record; -1 when there is none.
    int currentRow() const { return m_currentRow; }
    // The row of the record being inserted; -1 when none is.
    int insertRow() const { return m_insertRow; }
    // The table's record number that a row stands for once a record being
    // inserted has left the rows (posted or dropped).
    int recNoOfRow(int row) const;
    // The next insert is shown as the last row rather than at the current
    // record's place.
    void setAppendNext(bool on) { m_appendNext = on; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The text a cell shows for a field value, dates in the day-first form.
    static QString displayText(store::FieldType type, const QVariant &value);

signals:
    // The rows and the current row are up to date with the table.
    void synced();

private:
    void follow(bool recordsChanged);
    void rowChanged(int row);
    QVariant cellValue(int row, const QString &field) const;
    void writeCell(int column, const QString &text);
    bool known(int column) const { return m_types[size_t(column)] >= 0; }
    store::FieldType type(int column) const { return store::FieldType(m_types[size_t(column)]); }

    DataSource &m_source;
    std::vector<DBGridColumn> m_columns;
    std::vector<int> m_types; // field type of each column, -1 for an unknown field
    bool m_active = false;
    int m_records = 0;
    int m_insertRow = -1;
    int m_currentRow = -1;
    bool m_appendNext = false;
};

} // namespace brx
