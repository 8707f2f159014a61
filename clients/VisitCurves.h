#pragma once

#include "scope/Curve.h"

namespace brx {

namespace store {
class Record;
class Table;
} // namespace store

// Writes the curve set into the visit being inserted (not posted). Each
// channel the bench reports present keeps its own trace in its own fields,
// so a visit made with channels 1, 2 and 4 present holds those three and
// nothing for channel 3. While the bench counts no channels (none reported
// yet, or a mode without channels) no channel trace is written. Fields not
// written stay without value and read as empty curves. Returns how many
// channel traces with points it wrote.
int captureCurveSet(store::Table &visits, const CurveSet &curves, int presentMask, int presentCount);

// The curve set a visit keeps, from its record read with its blobs.
CurveSet readCurveSet(const store::Record &visit);

} // namespace brx
