/*
 * Builds etalon name labels and default names, and inserts a new etalon record from a curve.
 */
#include "etalon/EtalonLibrary.h"

#include "store/Table.h"

namespace brx::etalon {

namespace {

bool blankOrControl(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }

} // namespace

QString nameLabel(const QString &storedName)
{
    // Trims by index from both ends, so "  A\t" becomes "Эталон: A". A name made only of blanks
    // gives an empty string.
    qsizetype begin = 0, end = storedName.size();
    while (begin < end && blankOrControl(storedName[begin]))
        ++begin;
    while (end > begin && blankOrControl(storedName[end - 1]))
        --end;
    if (begin == end)
        return {};
    return QStringLiteral("Эталон: ") + storedName.mid(begin, end - begin);
}

// For example, 3 etalons stored before gives "3 NewEtalon".
QString newEtalonName(int storedBefore) { return QString::number(storedBefore) + QStringLiteral(" NewEtalon"); }

void createEtalon(store::Table &etalons, const Curve &curve, const QDateTime &now)
{
    etalons.insert();
    writeCurve(etalons, store::etalons::curve.x, store::etalons::curve.y, curve);
    // The record being inserted is not among those counted.
    etalons.setString(store::etalons::Injector, newEtalonName(etalons.recordCount()));
    etalons.setDateTime(store::etalons::Date, now);
    etalons.post();
    // This runs only after post() succeeds. If any step above throws, the table is not moved.
    etalons.first();
}

} // namespace brx::etalon
