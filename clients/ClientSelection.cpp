/*
 * Ranges the visit table on the current client's number and tells whether the table is still
 * ranged on it.
 */
#include "clients/ClientSelection.h"

#include "store/Table.h"

namespace brx {

namespace {

int clientNumber(const store::Table &clients) { return clients.asInteger(store::clients::Nr); }

} // namespace

void selectClientVisits(const store::Table &clients, store::Table &visits)
{
    visits.setRange(store::visits::Nr, clientNumber(clients));
}

bool listsClientVisits(const store::Table &clients, const store::Table &visits)
{
    // Field and value must both match, so a range on another field with an equal value does not
    // count.
    return visits.rangeField() == store::visits::Nr && visits.rangeValue() == QVariant(clientNumber(clients));
}

} // namespace brx
