#pragma once

#include "etalon/Waveform.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace brx {
namespace store { class Table; }

namespace etalon {

// What the etalon name labels say for a stored name: "Эталон: " and the name
// without blanks and control characters at either end; nothing for a name
// that has no other characters.
QString nameLabel(const QString &storedName);

// The name of a new etalon: the number of etalons stored before it, then " NewEtalon".
QString newEtalonName(int storedBefore);

// The injector types in the order of their choice, with the value stored for
// each in InjType: its place in that order. A record never given a type holds
// no value and shows no choice.
struct InjectorType {
    const char *caption;
    int stored;
};
inline constexpr std::array<InjectorType, 6> kInjectorTypes{{
    {"MPI", 0}, {"LPG", 1}, {"FSI", 2}, {"CDI", 3}, {"PIEZO", 4}, {"Other type", 5}}};

// A new etalon from a curve (the trace of channel 1): inserted, given the
// curve, its name and the moment (to the second), posted; then the table
// moves to its first record. The table's reactions run as for any insert and
// move. A refusal on the way leaves the record in insert state.
void createEtalon(store::Table &etalons, const Curve &curve, const QDateTime &now);

} // namespace etalon
} // namespace brx
