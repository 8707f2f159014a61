#include "clients/ClientPage.h"

#include "clients/ClientSelection.h"
#include "widgets/Chart.h"
#include "widgets/Make.h"

#include <QHeaderView>
#include <QTableWidget>

namespace brx {

ClientPage::ClientPage(QWidget *page, store::Table &clients, store::Table &visits)
    : QObject(page), m_clients(clients), m_visits(visits)
{
    setObjectName(QStringLiteral("ClientPage"));
    StringGrid1 = makeChild<QTableWidget>(page, "StringGrid1", {560, 300, 7 * 45 + 4, 3 * 24 + 4});
    StringGrid1->setRowCount(3);
    StringGrid1->setColumnCount(7);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(45);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    // The heading: injectors 1..6 across, before and after cleaning down.
    for (int c = 1; c <= 6; ++c)
        StringGrid1->setItem(0, c, new QTableWidgetItem(QString::number(c)));
    StringGrid1->setItem(1, 0, new QTableWidgetItem(QStringLiteral("до")));
    StringGrid1->setItem(2, 0, new QTableWidgetItem(QStringLiteral("после")));

    ChartBar = makeChild<Chart>(page, "ChartBar", {0, 0, 400, 250});
    ChartBar->addSeries(ChartSeries::Kind::Point, QStringLiteral("SeriesFlowBefore"));
    ChartBar->addSeries(ChartSeries::Kind::Point, QStringLiteral("SeriesFlowAfter"));
    ChartBar->hide();
}

void ClientPage::clientSelection()
{
    selectClientVisits(m_clients, m_visits);
    visitSelection();
}

void ClientPage::visitSelection() { ++m_visitSelections; }

} // namespace brx
