#pragma once

namespace brx {
namespace store { class Table; }

// The current client changed: list only its visits, those whose Nr is the
// client's number (0 while it has none yet). The visit list starts again at
// its first visit, also when it already was this client's; the caller then
// runs its reaction to the visit now current.
void selectClientVisits(const store::Table &clients, store::Table &visits);
// Whether the visit list is the current client's.
bool listsClientVisits(const store::Table &clients, const store::Table &visits);

} // namespace brx
