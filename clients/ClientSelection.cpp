#include "clients/ClientSelection.h"

#include "store/Table.h"

namespace brx {

void selectClientVisits(store::Table &clients, store::Table &visits)
{
    visits.setFiltered(false);
    visits.setFilter(QStringLiteral("Nr=") + QString::number(clients.asInteger(QStringLiteral("Nr"))));
    visits.setFiltered(true);
}

} // namespace brx
