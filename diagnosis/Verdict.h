#pragma once

namespace brx::diagnosis {

// What an injector's figures say against the workshop's tolerances.
enum class Verdict {
    NotMeasured, // nothing to judge: no curve, or no flow typed in
    Within,      // every figure within tolerance
    Out,         // at least one figure out of tolerance
    Unjudged,    // measured, but the curve cannot be judged (the range ended below the stop)
};

} // namespace brx::diagnosis
