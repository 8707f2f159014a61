#pragma once

// The opening point of each live trace, for the marks the Terminal page can
// lay over the scope. Plain C++: read off the scope model's traces by the
// diagnosis library, anew only when a trace changed.

#include "scope/ScopeModel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace brx::view {

struct OpeningMark {
    int channel = 0;  // 0..5
    double t = 0;     // ms of the trace
    double current = 0; // A: the trace's current there, so the mark sits on it
    bool operator==(const OpeningMark &) const = default;
};

// The marks of the traces that show an opening point, in channel order; an
// empty trace, a flat one or one whose opening the search cannot tell has none.
std::vector<OpeningMark> openingMarks(const ScopeModel &scope);

// The marks as last read, read again only when a trace's change count moved.
class OpeningMarksCache {
public:
    // Brings the marks up to date; whether they changed.
    bool update(const ScopeModel &scope);
    const std::vector<OpeningMark> &marks() const { return m_marks; }

private:
    std::array<std::uint64_t, kScopeChannels> m_read{};
    bool m_readOnce = false;
    std::vector<OpeningMark> m_marks;
};

} // namespace brx::view
