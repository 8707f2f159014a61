#pragma once

// brx-diagnose's answer: the table of figures per channel (and the flow
// balance, when the input has flows) as text for the technician, or as JSON
// for other programs.

#include "diagnosis/ChannelTable.h"
#include "diagnosis/FlowBalance.h"
#include "diagnosis/Tolerances.h"

#include <QString>

#include <optional>

namespace brx::tools {

struct Diagnosis {
    QString source; // the file or the stored visit, as shown
    diagnosis::Tolerances tolerances;
    diagnosis::ChannelTable channels;
    std::optional<diagnosis::FlowBalance> flows;

    // No measured channel (and no measured flow) out of tolerance.
    bool allWithin() const { return channels.allWithin() && (!flows || flows->allWithin()); }
};

QString diagnosisText(const Diagnosis &d);
QString diagnosisJson(const Diagnosis &d);

} // namespace brx::tools
