#pragma once

// What brx-diagnose judges: the curves (and flows) of a CSV file in the
// export's form or of a visit kept in a store, and the tolerances to judge
// them by. Every fault of the input comes as one worded message.

#include "diagnosis/CurvesCsv.h"
#include "diagnosis/Tolerances.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace brx::store { class Database; }

// The context of brx-diagnose's texts.
class Diagnose {
    Q_DECLARE_TR_FUNCTIONS(Diagnose)
};

namespace brx::tools {

// Something brx-diagnose cannot judge; its text says what and where.
struct InputError {
    QString text;
};

// The curves of a CSV file. Throws InputError for a file that cannot be read
// or is not in the export's form (naming the line, column and cell).
diagnosis::CurveSet readCurvesFile(const QString &file);

// The etalon curve of a CSV file given as the etalon: its etalon column, or
// its only channel column. Throws InputError otherwise, and when that curve
// cannot be judged (the message names this file).
diagnosis::Curve readEtalonFile(const QString &file);

// A visit of the client with that number: the one on `date` (the latest of
// that day), or the client's latest. Its curves, its etalon and its flows.
// Throws InputError when there is no such visit, StoreError when the store
// refuses.
diagnosis::CurveSet readStoredVisit(store::Database &db, qint64 client, const std::optional<QDate> &date,
                                    QString *visitShown = nullptr);

// The workshop's tolerances kept in the store; the defaults for those it
// does not keep. What could not be used is added to `notes`.
diagnosis::Tolerances storedTolerances(store::Database &db, QStringList &notes);

// Throws InputError when the set cannot be judged: no channel curve, a
// curve whose times do not rise, a channel or etalon curve without a pulse.
void checkJudgeable(const diagnosis::CurveSet &set, const QString &source);

} // namespace brx::tools
