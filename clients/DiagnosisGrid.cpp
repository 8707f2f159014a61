#include "clients/DiagnosisGrid.h"

#include <QHeaderView>

namespace brx {

DiagnosisGrid::DiagnosisGrid(QWidget *parent) : QTableWidget(parent)
{
    const QStringList header = diagnosisHeader();
    setColumnCount(int(header.size()));
    setHorizontalHeaderLabels(header);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The bench's keys and the grids' typing stay where they are.
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    horizontalHeader()->setFont(small);
    horizontalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 2);
    verticalHeader()->setMinimumSectionSize(QFontMetrics(small).height() + 2);
    clear();
}

void DiagnosisGrid::clear()
{
    setRowCount(0);
    setToolTip(QString());
}

void DiagnosisGrid::showDiagnosis(const VisitDiagnosis &diagnosis)
{
    setRowCount(int(diagnosis.rows.size()));
    for (int r = 0; r < int(diagnosis.rows.size()); ++r) {
        const DiagnosisRow &row = diagnosis.rows[std::size_t(r)];
        const QStringList cells = diagnosisCells(row);
        for (int c = 0; c < int(cells.size()); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == cells.size() - 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            setItem(r, c, item);
        }
        QTableWidgetItem *verdict = item(r, int(cells.size()) - 1);
        verdict->setForeground(verdictColour(row.verdict));
        verdict->setToolTip(row.why);
    }
    setToolTip(toleranceText(diagnosis.tolerances));
    resizeColumnsToContents();
}

} // namespace brx
