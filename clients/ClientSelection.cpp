#include "clients/ClientSelection.h"

#include "store/Table.h"

namespace brx {

QString clientVisitsFilter(const store::Table &clients)
{
    return QStringLiteral("Nr=") + QString::number(clients.asInteger(QStringLiteral("Nr")));
}

void selectClientVisits(store::Table &clients, store::Table &visits)
{
    visits.setFiltered(false);
    visits.setFilter(clientVisitsFilter(clients));
    visits.setFiltered(true);
}

} // namespace brx
