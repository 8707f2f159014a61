/*
 * Turns a visit's stored curves and flows into one judged row per channel for display.
 * diagnoseVisit checks each channel's curve, against the etalon when one is given, and balances
 * the flows against the tolerances. It then merges the two verdicts into a DiagnosisRow for each
 * channel. The header, the cells of a row, and the verdict's word and colour give a grid its text.
 * readTolerances takes the tolerances from the workshop settings in the database.
 */
#include "clients/VisitDiagnosis.h"

#include "clients/VisitCurves.h"
#include "diagnosis/ChannelTable.h"
#include "diagnosis/FlowBalance.h"
#include "diagnosis/words/FaultWords.h"
#include "store/Fields.h"
#include "store/Record.h"
#include "store/WorkshopSettings.h"

namespace brx {

namespace {

using namespace diagnosis;

// Copies only the x and y points into the curve type the diagnosis code judges.
diagnosis::Curve judged(const brx::Curve &c)
{
    return diagnosis::Curve{c.x, c.y};
}

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString signedNumber(double v, int decimals)
{
    // Zero and above get a plus sign, so 0.25 with 3 decimals reads "+0.250"; negatives keep their
    // own minus.
    return (v >= 0 ? QStringLiteral("+") : QString()) + number(v, decimals);
}

void flowCells(const FlowFigure &f, QString &ml, QString &deviation)
{
    // An unmeasured flow leaves both strings untouched, so a fresh row shows nothing there instead
    // of 0.
    if (!f.measured)
        return;
    ml = QString::number(f.ml);
    deviation = signedNumber(f.deviationPct, 1);
}

// Precedence: Out from either side wins, then an unjudged curve, then Within from either side,
// else NotMeasured. For example, a NotMeasured curve with a Within flow gives Within.
Verdict both(Verdict curve, Verdict flow)
{
    if (curve == Verdict::Out || flow == Verdict::Out)
        return Verdict::Out;
    // A curve that cannot be judged needs measuring again, whatever the flow.
    if (curve == Verdict::Unjudged)
        return Verdict::Unjudged;
    if (curve == Verdict::Within || flow == Verdict::Within)
        return Verdict::Within;
    return Verdict::NotMeasured;
}

DiagnosisRow rowOf(const ChannelReport &r, const FlowChannel &flow, bool etalon)
{
    DiagnosisRow row;
    row.channel = r.channel;
    flowCells(flow.before, row.flowBefore, row.deviationBefore);
    flowCells(flow.after, row.flowAfter, row.deviationAfter);
    const CurveFeatures &f = r.features;
    // Opening, peak and hold are filled only for a curve read as a pulse; opening also needs to be
    // found, and hold needs a hold phase.
    if (f.status == CurveStatus::Pulse) {
        if (f.opening.found)
            row.openingMs = number(f.opening.atMs, 3);
        row.peakA = number(f.peakA, 2);
        if (f.hasHold)
            row.holdA = number(f.holdA, 2);
    }
    const Comparison &c = r.comparison;
    // The comparison is shown only when the etalon was the reference; a shift of 0.012 ms and a
    // shape of 3.4 % read "+0.012 ms, 3.4 %" in the untranslated wording.
    if (etalon) {
        QStringList parts;
        if (c.hasOpening)
            parts << VisitDiagnosisText::tr("%1 ms").arg(signedNumber(c.openingShiftMs, 3));
        if (c.hasShape)
            parts << VisitDiagnosisText::tr("%1 %").arg(number(c.shapeRmsPct, 1));
        row.toEtalon = parts.join(QStringLiteral(", "));
    }
    row.verdict = both(r.verdict, flow.verdict());
    QStringList why = faultTexts(r.faults);
    // A flow out of tolerance is named as "after cleaning" when that flow was measured, otherwise
    // as "before cleaning".
    if (flow.verdict() == Verdict::Out)
        why << (flow.after.measured ? VisitDiagnosisText::tr("flow after cleaning")
                                    : VisitDiagnosisText::tr("flow before cleaning"));
    row.why = why.join(QStringLiteral(", "));
    return row;
}

} // namespace

diagnosis::CurveSet diagnosisInput(const brx::CurveSet &curves, const diagnosis::Flows &before,
                                   const diagnosis::Flows &after)
{
    diagnosis::CurveSet set;
    for (int c = 0; c < kChannels; ++c)
        set.channels[std::size_t(c)] = judged(curves.traces[std::size_t(c)]);
    set.etalon = judged(curves.etalon);
    // hasFlows is set whatever the two arrays hold.
    set.hasFlows = true;
    set.before = before;
    set.after = after;
    return set;
}

diagnosis::CurveSet diagnosisInput(const store::Record &visit)
{
    diagnosis::Flows before{}, after{};
    for (int c = 0; c < kChannels; ++c) {
        // Flow fields are numbered from 1, the arrays from 0.
        before[std::size_t(c)] = visit.asInteger(store::visits::flowBefore(c + 1));
        after[std::size_t(c)] = visit.asInteger(store::visits::flowAfter(c + 1));
    }
    return diagnosisInput(readCurveSet(visit), before, after);
}

VisitDiagnosis diagnoseVisit(const diagnosis::CurveSet &set, const diagnosis::Tolerances &tolerances)
{
    std::array<CurveView, kChannels> curves;
    for (int c = 0; c < kChannels; ++c)
        curves[std::size_t(c)] = CurveView(set.channels[std::size_t(c)]);
    const CurveView etalon(set.etalon);
    // An empty etalon passes a null reference; hasEtalon then follows the reference the table
    // reports, not the etalon's presence alone.
    const ChannelTable table = diagnoseChannels(curves, set.etalon.empty() ? nullptr : &etalon, tolerances);
    const FlowBalance flows = balanceFlows(set.before, set.after, tolerances.flowDeviationPct);

    VisitDiagnosis d;
    d.tolerances = tolerances;
    d.hasEtalon = table.reference == Reference::Etalon;
    for (int c = 0; c < kChannels; ++c)
        d.rows.push_back(rowOf(table.channels[std::size_t(c)], flows.channels[std::size_t(c)], d.hasEtalon));
    return d;
}

QStringList diagnosisHeader()
{
    return {VisitDiagnosisText::tr("Ch"),          VisitDiagnosisText::tr("Before, ml"),
            VisitDiagnosisText::tr("Dev. before, %"), VisitDiagnosisText::tr("After, ml"),
            VisitDiagnosisText::tr("Dev. after, %"),  VisitDiagnosisText::tr("Opening, ms"),
            VisitDiagnosisText::tr("Peak, A"),     VisitDiagnosisText::tr("Hold, A"),
            VisitDiagnosisText::tr("To etalon"),   VisitDiagnosisText::tr("Verdict")};
}

QStringList diagnosisCells(const DiagnosisRow &row)
{
    // Same order as diagnosisHeader, with the verdict's word last.
    return {QString::number(row.channel), row.flowBefore, row.deviationBefore, row.flowAfter, row.deviationAfter,
            row.openingMs, row.peakA, row.holdA, row.toEtalon, verdictWord(row.verdict)};
}

QString verdictWord(diagnosis::Verdict verdict)
{
    // NotMeasured, and any value no case names, ends as "not measured".
    switch (verdict) {
    case Verdict::Within: return VisitDiagnosisText::tr("within");
    case Verdict::Out: return VisitDiagnosisText::tr("out of tolerance");
    case Verdict::Unjudged: return VisitDiagnosisText::tr("not judged");
    case Verdict::NotMeasured: break;
    }
    return VisitDiagnosisText::tr("not measured");
}

QColor verdictColour(diagnosis::Verdict verdict)
{
    // Any value no case names is painted grey, like NotMeasured.
    switch (verdict) {
    case Verdict::Within: return QColor(0, 128, 0);
    case Verdict::Out: return QColor(192, 0, 0);
    case Verdict::Unjudged: return QColor(176, 112, 0);
    case Verdict::NotMeasured: break;
    }
    return QColor(128, 128, 128);
}

QString toleranceText(const diagnosis::Tolerances &t)
{
    return VisitDiagnosisText::tr("Tolerances: flow ±%1 % of the mean, opening point ±%2 ms, peak ±%3 %, "
                                  "shape %4 % of the etalon's peak")
        .arg(QString::fromStdString(numberText(t.flowDeviationPct)),
             QString::fromStdString(numberText(t.openingShiftMs)), QString::fromStdString(numberText(t.peakDiffPct)),
             QString::fromStdString(numberText(t.shapeRmsPct)));
}

diagnosis::Tolerances readTolerances(store::Database &db, std::vector<std::string> *refused)
{
    // A name missing from the stored settings yields nullopt; refused is passed through to
    // fromSettings as given.
    const QMap<QString, QString> stored = store::readWorkshopSettings(db);
    return fromSettings(
        [&](const std::string &name) -> std::optional<std::string> {
            const auto it = stored.find(QString::fromStdString(name));
            if (it == stored.end())
                return std::nullopt;
            return it->toStdString();
        },
        refused);
}

} // namespace brx
