#include "clients/ClientPage.h"

#include "clients/ClientSelection.h"
#include "clients/FlowGrid.h"

#include <QWidget>

namespace brx {

ClientPage::ClientPage(QWidget *page, store::Table &clients, store::Table &visits, Messages &messages)
    : QObject(page), m_clients(clients), m_visits(visits)
{
    setObjectName(QStringLiteral("ClientPage"));
    // Flows of an earlier day's visit stay closed until the page has its
    // check box that allows them.
    Flows = new FlowGrid(page, visits, messages, [] { return false; }, this);
}

void ClientPage::clientSelection()
{
    selectClientVisits(m_clients, m_visits);
    visitSelection();
}

void ClientPage::visitSelection()
{
    ++m_visitSelections;
    // The visit grid's editing option is the page's; it goes off here once the page has that grid.
    Flows->visitSelection();
}

} // namespace brx
