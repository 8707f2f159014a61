#pragma once

// The judgement of a visit's injectors as the Client page and the report show
// it: one row of texts per injector, made from what the visit keeps (its
// curves, its etalon curve and its flows) and the workshop's tolerances.

#include "diagnosis/CurvesCsv.h"
#include "diagnosis/Tolerances.h"
#include "diagnosis/Verdict.h"
#include "scope/Curve.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace brx {

namespace store {
class Database;
class Record;
} // namespace store

// The context of the diagnosis texts.
class VisitDiagnosisText {
    Q_DECLARE_TR_FUNCTIONS(VisitDiagnosis)
};

// One injector's figures as shown; an empty text where there is nothing to show.
struct DiagnosisRow {
    int channel = 0; // 1..6
    QString flowBefore, deviationBefore; // ml, and % from the mean of that stage
    QString flowAfter, deviationAfter;
    QString openingMs, peakA, holdA;
    QString toEtalon; // the opening point's shift (ms) and the shape's RMS difference (%), with an etalon
    diagnosis::Verdict verdict = diagnosis::Verdict::NotMeasured;
    QString why;      // what puts it out of tolerance
};

struct VisitDiagnosis {
    std::vector<DiagnosisRow> rows; // channels 1..6, in order
    bool hasEtalon = false;         // the visit keeps an etalon curve with a pulse
    diagnosis::Tolerances tolerances;
};

// A visit's curves and flows (ml, channel c + 1 at index c, 0: not measured)
// in the form the diagnosis library and its CSV file take them.
diagnosis::CurveSet diagnosisInput(const CurveSet &curves, const diagnosis::Flows &before,
                                   const diagnosis::Flows &after);
// The same from a visit's record read with its blobs.
diagnosis::CurveSet diagnosisInput(const store::Record &visit);

// The rows of a visit: each injector's curve judged against the etalon (or
// the middle of the set) and its flows against the mean, with one verdict
// for both: out when either is, within when either was measured and none is out.
VisitDiagnosis diagnoseVisit(const diagnosis::CurveSet &set, const diagnosis::Tolerances &tolerances);

// The column titles of the rows, and a row's cells in that order.
QStringList diagnosisHeader();
QStringList diagnosisCells(const DiagnosisRow &row);
// The verdict as a word ("within", "out of tolerance", "not measured"), and its colour.
QString verdictWord(diagnosis::Verdict verdict);
QColor verdictColour(diagnosis::Verdict verdict);
// The tolerances the rows were judged by, in one line.
QString toleranceText(const diagnosis::Tolerances &tolerances);

// The workshop's tolerances kept in the store (the defaults for those it does
// not keep, or keeps as no usable value; their names go to `refused`).
diagnosis::Tolerances readTolerances(store::Database &db, std::vector<std::string> *refused = nullptr);

} // namespace brx
