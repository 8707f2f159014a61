/*
 * Renders a Diagnosis in two forms: a text report with fixed-width columns, and a JSON document
 * with stable keys. The text path writes the source, reference and tolerance lines, then the
 * channel table through channelRows, then the flow table through flowRows when a flow is measured,
 * and ends with one overall verdict. The JSON path builds one object per channel, a tolerances
 * object from toleranceKeys, and a flows array whenever flows are present. Verdicts get a
 * translated word for the text and a fixed untranslated key for JSON; an absent value prints as
 * "-" in the text and as null in JSON.
 */
#include "tools/DiagnoseOutput.h"

#include "diagnosis/words/FaultWords.h"
#include "tools/DiagnoseInput.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace brx::tools {

namespace {

using namespace diagnosis;

QString verdictText(Verdict v)
{
    switch (v) {
    case Verdict::NotMeasured: return Diagnose::tr("not measured");
    case Verdict::Within: return Diagnose::tr("within");
    case Verdict::Out: return Diagnose::tr("OUT");
    case Verdict::Unjudged: return Diagnose::tr("not judged");
    }
    return {};
}

// These keys are not translated, so JSON readers can rely on them. NotMeasured falls through to
// the final return, which also covers any value outside the enum.
const char *verdictKey(Verdict v)
{
    switch (v) {
    case Verdict::Within: return "within";
    case Verdict::Out: return "out";
    case Verdict::Unjudged: return "not_judged";
    case Verdict::NotMeasured: break;
    }
    return "not_measured";
}

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString signedNumber(double v, int decimals)
{
    // Zero counts as positive: signedNumber(0, 1) gives "+0.0", and a negative value keeps the
    // sign that number writes.
    return (v >= 0 ? QStringLiteral("+") : QString()) + number(v, decimals);
}

QString referenceText(const ChannelTable &t)
{
    switch (t.reference) {
    case Reference::Etalon:
        return Diagnose::tr("the etalon (peak %1 A, opening point %2)")
            .arg(number(t.etalon.peakA, 2),
                 t.etalon.opening.found ? Diagnose::tr("%1 ms").arg(number(t.etalon.opening.atMs, 3)) : Diagnose::tr("not found"));
    case Reference::Set:
        return Diagnose::tr("the middle of the set (peak %1 A, opening point %2)")
            .arg(number(t.setPeakA, 2),
                 t.setOpening.found ? Diagnose::tr("%1 ms").arg(number(t.setOpening.atMs, 3)) : Diagnose::tr("not found"));
    case Reference::None:
        break;
    }
    // None and any value outside the enum both fall through to this text.
    return Diagnose::tr("none (no etalon, and fewer than three channels with a pulse)");
}

QString pad(const QString &s, int width)
{
    return s.leftJustified(width);
}

void channelRows(QStringList &lines, const ChannelTable &t)
{
    // There are ten widths for eleven header cells, so the last cell, Verdict, is written
    // unpadded.
    const int widths[] = {4, 8, 9, 12, 7, 8, 8, 10, 9, 9};
    const QStringList head{Diagnose::tr("Ch"),         Diagnose::tr("Peak A"),   Diagnose::tr("Peak ms"), Diagnose::tr("Opening ms"), Diagnose::tr("Conf."),
                           Diagnose::tr("Hold A"),     Diagnose::tr("End ms"),   Diagnose::tr("dOpen ms"), Diagnose::tr("dPeak %"),   Diagnose::tr("Shape %"),
                           Diagnose::tr("Verdict")};
    const auto row = [&](const QStringList &cells) {
        QString line;
        for (int i = 0; i < cells.size(); ++i)
            line += i < int(std::size(widths)) ? pad(cells[i], widths[i]) : cells[i];
        // trimmed drops the padding after the last cell, so no line ends in spaces.
        lines << line.trimmed();
    };
    row(head);
    const QString none = QStringLiteral("-");
    for (const ChannelReport &r : t.channels) {
        // Channels that were not measured are left out of the text table, although the JSON lists
        // every channel.
        if (r.verdict == Verdict::NotMeasured)
            continue;
        const CurveFeatures &f = r.features;
        const bool pulse = f.status == CurveStatus::Pulse;
        const Comparison &c = r.comparison;
        const QStringList faults = faultTexts(r.faults);
        QString verdict = verdictText(r.verdict);
        if (!faults.isEmpty())
            verdict += QStringLiteral(": ") + faults.join(QStringLiteral(", "));
        // Feature cells need a pulse, plus the found, hold or end flag for their value. A peak of
        // 12.345 prints as "12.35", or as "12.35*" when clipped, and an opening found without a
        // dip gets "~".
        row({QString::number(r.channel),
             pulse ? number(f.peakA, 2) + (f.clipped ? QStringLiteral("*") : QString()) : none,
             pulse ? number(f.peakMs, 3) : none,
             pulse && f.opening.found ? number(f.opening.atMs, 3) + (f.opening.dip ? QString() : QStringLiteral("~"))
                                      : none,
             pulse && f.opening.found ? number(f.opening.confidence, 2) : none,
             pulse && f.hasHold ? number(f.holdA, 2) : none,
             pulse && f.ends ? number(f.endMs, 3) : none,
             c.hasOpening ? signedNumber(c.openingShiftMs, 3) : none,
             c.hasPeak ? signedNumber(c.peakDiffPct, 1) : none,
             c.hasShape ? number(c.shapeRmsPct, 1) : none,
             verdict});
    }
}

void flowRows(QStringList &lines, const FlowBalance &b)
{
    lines << Diagnose::tr("Flows (ml; deviation from the mean of the measured injectors):");
    const auto figure = [](const FlowFigure &f) {
        // For example, a figure of 50 ml at -2.04 % prints as "50 (-2.0 %)".
        return f.measured ? QStringLiteral("%1 (%2 %)").arg(f.ml).arg(signedNumber(f.deviationPct, 1))
                          : QStringLiteral("-");
    };
    lines << pad(Diagnose::tr("Ch"), 4) + pad(Diagnose::tr("Before"), 16) + pad(Diagnose::tr("After"), 16) + pad(Diagnose::tr("Change"), 10) + Diagnose::tr("Verdict");
    // Every one of the kChannels rows is printed, and an unmeasured figure shows as "-".
    for (int c = 0; c < kChannels; ++c) {
        const FlowChannel &ch = b.channels[std::size_t(c)];
        lines << (pad(QString::number(c + 1), 4) + pad(figure(ch.before), 16) + pad(figure(ch.after), 16) +
                  pad(ch.changed ? signedNumber(ch.changePct, 1) + QStringLiteral(" %") : QStringLiteral("-"), 10) +
                  verdictText(ch.verdict()))
                     .trimmed();
    }
    const auto stage = [](const FlowStage &s) {
        // A stage counts as measured when at least one injector was measured in it.
        return s.measured > 0 ? Diagnose::tr("mean %1 ml, spread %2 %").arg(number(s.meanMl, 1), number(s.spreadPct, 1))
                              : Diagnose::tr("not measured");
    };
    lines << Diagnose::tr("Before cleaning: %1. After cleaning: %2.").arg(stage(b.before), stage(b.after));
}

QJsonValue orNull(bool has, double v)
{
    return has ? QJsonValue(v) : QJsonValue();
}

QJsonObject flowFigureJson(const FlowFigure &f)
{
    // ml and the deviation become null when the figure is not measured; the verdict key is always
    // present.
    return {{QStringLiteral("ml"), f.measured ? QJsonValue(f.ml) : QJsonValue()},
            {QStringLiteral("deviation_pct"), orNull(f.measured, f.deviationPct)},
            {QStringLiteral("verdict"), QLatin1String(verdictKey(f.verdict))}};
}

} // namespace

QString diagnosisText(const Diagnosis &d)
{
    QStringList lines;
    lines << Diagnose::tr("Curves: %1").arg(d.source);
    lines << Diagnose::tr("Compared with: %1").arg(referenceText(d.channels));
    // Each tolerance keeps its own number of decimals: 3 for ms, 1 for percentages and 2 for
    // confidence.
    lines << Diagnose::tr("Tolerances: opening point %1 ms, peak %2 %, shape %3 %, least confidence %4, flow %5 %")
                 .arg(number(d.tolerances.openingShiftMs, 3), number(d.tolerances.peakDiffPct, 1),
                      number(d.tolerances.shapeRmsPct, 1), number(d.tolerances.minOpeningConfidence, 2),
                      number(d.tolerances.flowDeviationPct, 1));
    lines << QString();
    channelRows(lines, d.channels);
    lines << Diagnose::tr("Times in ms from the pulse start; * the top is clipped; ~ a change of slope without a dip.");
    // The flow table appears only when flows exist and one is measured, while the JSON includes
    // flows whenever they exist.
    if (d.flows && d.flows->anyMeasured()) {
        lines << QString();
        flowRows(lines, *d.flows);
    }
    lines << QString();
    lines << (d.allWithin() ? Diagnose::tr("Every measured injector is within tolerance.")
                            : Diagnose::tr("An injector is out of tolerance."));
    // Lines are joined with '\n' and a final newline is added, so the report ends cleanly on a
    // terminal.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString diagnosisJson(const Diagnosis &d)
{
    const ChannelTable &t = d.channels;
    QJsonArray channels;
    for (const ChannelReport &r : t.channels) {
        const CurveFeatures &f = r.features;
        const bool pulse = f.status == CurveStatus::Pulse;
        const Comparison &c = r.comparison;
        const QJsonArray faults = QJsonArray::fromStringList(faultKeys(r.faults));
        // found is false without a pulse even when the opening was found, and the details are
        // added only alongside a true found.
        QJsonObject opening{{QStringLiteral("found"), pulse && f.opening.found}};
        if (pulse && f.opening.found) {
            opening.insert(QStringLiteral("ms"), f.opening.atMs);
            opening.insert(QStringLiteral("confidence"), f.opening.confidence);
            opening.insert(QStringLiteral("dip"), f.opening.dip);
        }
        channels << QJsonObject{{QStringLiteral("channel"), r.channel},
                                {QStringLiteral("verdict"), QLatin1String(verdictKey(r.verdict))},
                                {QStringLiteral("faults"), faults},
                                {QStringLiteral("pulse_start_ms"), orNull(pulse, f.pulseStartMs)},
                                {QStringLiteral("peak_a"), orNull(pulse, f.peakA)},
                                {QStringLiteral("peak_ms"), orNull(pulse, f.peakMs)},
                                {QStringLiteral("clipped"), pulse && f.clipped},
                                {QStringLiteral("opening"), opening},
                                {QStringLiteral("hold_a"), orNull(pulse && f.hasHold, f.holdA)},
                                {QStringLiteral("end_ms"), orNull(pulse && f.ends, f.endMs)},
                                {QStringLiteral("opening_shift_ms"), orNull(c.hasOpening, c.openingShiftMs)},
                                {QStringLiteral("peak_diff_pct"), orNull(c.hasPeak, c.peakDiffPct)},
                                {QStringLiteral("shape_rms_pct"), orNull(c.hasShape, c.shapeRmsPct)}};
    }
    // Any reference other than Etalon or Set is written as "none".
    const char *reference = t.reference == Reference::Etalon ? "etalon" : t.reference == Reference::Set ? "set" : "none";
    QJsonObject tolerances;
    for (const ToleranceKey &k : toleranceKeys())
        tolerances.insert(QLatin1String(k.name), d.tolerances.*k.field);
    QJsonObject root{{QStringLiteral("source"), d.source},
                     {QStringLiteral("reference"), QLatin1String(reference)},
                     {QStringLiteral("tolerances"), tolerances},
                     {QStringLiteral("channels"), channels},
                     {QStringLiteral("within"), d.allWithin()}};
    if (d.flows) {
        QJsonArray flows;
        for (const FlowChannel &ch : d.flows->channels)
            flows << QJsonObject{{QStringLiteral("before"), flowFigureJson(ch.before)},
                                 {QStringLiteral("after"), flowFigureJson(ch.after)},
                                 {QStringLiteral("change_pct"), orNull(ch.changed, ch.changePct)},
                                 {QStringLiteral("verdict"), QLatin1String(verdictKey(ch.verdict()))}};
        root.insert(QStringLiteral("flows"), flows);
    }
    // The document is written indented and read back as UTF-8 into a QString.
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

} // namespace brx::tools
