#pragma once

#include <QString>

namespace brx {
namespace store { class Table; }

// The current client changed: list only its visits. The visit table's filter is
// switched off, set to "Nr=" and the client's number (0 while it has none), and
// switched on again; the caller then runs its reaction to the visit now current.
void selectClientVisits(store::Table &clients, store::Table &visits);
// The visit filter that lists the current client's visits.
QString clientVisitsFilter(const store::Table &clients);

} // namespace brx
