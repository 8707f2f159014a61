#include "widgets/DBGridModel.h"

#include "store/Table.h"
#include "widgets/DataSource.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace brx {

using store::FieldType;
using store::TableState;

namespace {

const QString kDayFormat = QStringLiteral("dd.MM.yyyy");
// The most characters a cell or its tip shows of a text.
constexpr qsizetype kShownLength = 1000;
const QString kStampFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// A date or time stamp typed in the form the grid shows (the time may be
// short or left out); invalid when the text is not one.
QDateTime parseShown(const QString &text)
{
    for (const QString &format : {kStampFormat, QStringLiteral("dd.MM.yyyy hh:mm"), kDayFormat}) {
        const QDateTime v = QDateTime::fromString(text, format);
        if (v.isValid())
            return v;
    }
    return {};
}

} // namespace

DBGridModel::DBGridModel(DataSource &source, QObject *parent) : QAbstractTableModel(parent), m_source(source)
{
    connect(&m_source, &DataSource::recordsChanged, this, [this] { follow(true); });
    connect(&m_source, &DataSource::stateChanged, this, [this] { follow(false); });
    connect(&m_source, &DataSource::currentChanged, this, [this] { follow(false); });
    follow(true);
}

void DBGridModel::setColumns(std::vector<DBGridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_types.clear();
    const store::TableDef &def = m_source.table().def();
    for (const DBGridColumn &c : m_columns) {
        const store::FieldDef *f = def.field(c.field);
        m_types.push_back(f ? int(f->type) : -1);
    }
    endResetModel();
}

int DBGridModel::recNoOfRow(int row) const { return m_insertRow >= 0 && row > m_insertRow ? row : row + 1; }

void DBGridModel::follow(bool recordsChanged)
{
    const store::Table &t = m_source.table();
    const bool active = t.isActive();
    const int records = active ? t.recordCount() : 0;
    int insertRow = -1;
    if (active && t.state() == TableState::Insert) {
        // The place is taken when the insert begins and kept while it lasts.
        if (m_insertRow >= 0)
            insertRow = std::min(m_insertRow, records);
        else
            insertRow = m_appendNext ? records : std::clamp(t.recNo() - 1, 0, records);
    }
    int current = -1;
    if (insertRow >= 0)
        current = insertRow;
    else if (records > 0)
        current = t.recNo() - 1;

    if (recordsChanged || active != m_active || records != m_records || insertRow != m_insertRow) {
        beginResetModel();
        m_active = active;
        m_records = records;
        m_insertRow = insertRow;
        m_currentRow = current;
        endResetModel();
    } else {
        // Only the rows of the old and new current record look different.
        const int old = m_currentRow;
        m_currentRow = current;
        if (old != current)
            rowChanged(old);
        rowChanged(current);
    }
    emit synced();
}

void DBGridModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount() || m_columns.empty())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_records + (m_insertRow >= 0 ? 1 : 0);
}

int DBGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DBGridModel::cellValue(int row, const QString &field) const
{
    const store::Table &t = m_source.table();
    if (row == m_insertRow)
        return t.value(field);
    return t.valueAt(m_insertRow >= 0 && row > m_insertRow ? row - 1 : row, field);
}

QString DBGridModel::displayText(FieldType type, const QVariant &value)
{
    if (!value.isValid())
        return {};
    switch (type) {
    case FieldType::DateTime:
        return value.toDateTime().toString(kStampFormat);
    case FieldType::Date:
        return value.toDate().toString(kDayFormat);
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case FieldType::Blob:
        return {};
    default:
        return value.toString();
    }
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    // The tip gives the whole text of a cell too narrow for it (a date and time).
    if (!index.isValid() || !m_active || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    const int column = index.column();
    if (!known(column) || type(column) == FieldType::Blob)
        return {};
    try {
        QString text = displayText(type(column), cellValue(index.row(), m_columns[size_t(column)].field));
        // A cell or its tip shows far less than this; laying a much longer
        // text out whole only to elide it takes seconds. Editing gets all of it.
        if (role != Qt::EditRole && text.size() > kShownLength) {
            text.truncate(text.at(kShownLength - 1).isHighSurrogate() ? kShownLength - 1 : kShownLength);
            text += QChar(0x2026);
        }
        return text;
    } catch (const std::exception &) {
        // Painting is no place for a message box; the error shows where the
        // user acts on the table.
        return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[size_t(section)].title;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    // The row indicator: the current record, and whether it is being changed.
    if (section != m_currentRow)
        return QString();
    if (section == m_insertRow)
        return QStringLiteral("✱");
    return m_source.isEditing() ? QStringLiteral("✎") : QStringLiteral("▸");
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int column = index.column();
    if (m_active && known(column) && type(column) != FieldType::Blob && type(column) != FieldType::AutoInc)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DBGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the current record has a buffer to write to.
    if (role != Qt::EditRole || !index.isValid() || index.row() != m_currentRow || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    if (!m_source.isEditing() && text == data(index, Qt::EditRole).toString())
        return true; // an editor opened and closed without a change leaves the record alone
    return m_source.run([&] { writeCell(index.column(), text); });
}

void DBGridModel::writeCell(int column, const QString &text)
{
    const QString &field = m_columns[size_t(column)].field;
    const FieldType t = type(column);
    if (t == FieldType::Date || t == FieldType::DateTime) {
        const QDateTime shown = parseShown(text.trimmed());
        if (shown.isValid()) {
            m_source.setValue(field, t == FieldType::Date ? QVariant(shown.date()) : QVariant(shown));
            return;
        }
    }
    // Anything else goes as typed: the store converts it or says why it cannot.
    m_source.setText(field, text);
}

} // namespace brx
