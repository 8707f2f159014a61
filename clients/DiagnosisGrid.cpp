#include "clients/DiagnosisGrid.h"

#include <QHeaderView>

#include <cstdlib>

namespace brx {

namespace {

// A heading of several words on two lines, broken at the blank nearest its
// middle: the columns are as narrow as their figures, not their headings.
QString twoLines(QString heading)
{
    const qsizetype middle = heading.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < heading.size(); ++i)
        if (heading[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    if (best > 0)
        heading[best] = QLatin1Char('\n');
    return heading;
}

} // namespace

DiagnosisGrid::DiagnosisGrid(QWidget *parent) : QTableWidget(parent)
{
    QStringList header = diagnosisHeader();
    for (QString &heading : header)
        heading = twoLines(heading);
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
    // The headings alone: the whole table in view before a visit is chosen too.
    resizeColumnsToContents();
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
