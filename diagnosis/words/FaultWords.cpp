/*
 * Turns a bitmask of Fault flags into lists of wordings, one entry for each flag that is set. Both
 * functions walk the same table, so the translated texts and the untranslated keys always come out
 * in matching order.
 */
#include "diagnosis/words/FaultWords.h"

#include "diagnosis/ChannelTable.h"

#include <QCoreApplication>

namespace brx::diagnosis {

namespace {

struct FaultWord {
    Fault fault;
    const char *key;
    const char *text;
};

// The order of these rows is the order of both lists. A flag that has no row here is left out of
// both.
const FaultWord kWords[] = {
    {NoPulse, "no_pulse", QT_TRANSLATE_NOOP("FaultWords", "no pulse")},
    {BadCurve, "bad_curve", QT_TRANSLATE_NOOP("FaultWords", "not a trace")},
    {NoOpening, "no_opening", QT_TRANSLATE_NOOP("FaultWords", "no opening seen")},
    {OpeningUnclear, "opening_unclear", QT_TRANSLATE_NOOP("FaultWords", "opening point unclear")},
    {OpeningShift, "opening_shift", QT_TRANSLATE_NOOP("FaultWords", "opening point")},
    {PeakDiff, "peak_diff", QT_TRANSLATE_NOOP("FaultWords", "peak")},
    {ShapeDiff, "shape_diff", QT_TRANSLATE_NOOP("FaultWords", "shape")},
    {Clipped, "clipped", QT_TRANSLATE_NOOP("FaultWords", "curve clipped: measuring range")},
};

} // namespace

// Texts are translated when called, in the "FaultWords" context. For example, NoPulse|Clipped
// gives "no pulse" then "curve clipped: measuring range". Zero gives an empty list.
QStringList faultTexts(unsigned faults)
{
    QStringList out;
    for (const FaultWord &w : kWords)
        if (faults & w.fault)
            out << QCoreApplication::translate("FaultWords", w.text);
    return out;
}

// The keys are copied as Latin-1 with no translation, so they stay the same in any language.
QStringList faultKeys(unsigned faults)
{
    QStringList out;
    for (const FaultWord &w : kWords)
        if (faults & w.fault)
            out << QLatin1String(w.key);
    return out;
}

} // namespace brx::diagnosis
