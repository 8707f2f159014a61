/*
 * Turns the inputs of the diagnosis tool into curve sets and tolerances, and turns every failure
 * into one worded InputError. A CSV file is streamed in fixed blocks into a CurvesCsvReader, and a
 * reader problem is worded with the file, line, column and a cut excerpt of the cell. A stored
 * visit is chosen among the client's visits by date, read again by its key, and its waveform blobs
 * are decoded for each channel and the etalon. Tolerances come from the workshop settings through
 * fromSettings, and values it refuses become notes. checkCurve is the shared test for rising times
 * and a pulse, used for an etalon file and for a whole set.
 */
#include "tools/DiagnoseInput.h"

#include "diagnosis/Features.h"
#include "etalon/WaveformCodec.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Record.h"
#include "store/Schema.h"
#include "store/WorkshopSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <vector>

namespace brx::tools {

namespace {

// Each reader fault maps to its message, and None yields an empty text. The two size limits are
// shown by shifting the default limits: `>> 10` divides bytes by 1024 to give KB, and `>> 20`
// divides them by 1048576 to give MB.
QString faultText(diagnosis::CsvFault fault)
{
    using diagnosis::CsvFault;
    switch (fault) {
    case CsvFault::None: break;
    case CsvFault::Empty: return Diagnose::tr("the file is empty");
    case CsvFault::NoTimeColumn: return Diagnose::tr("the first line does not begin with the column time_ms");
    case CsvFault::UnknownColumn: return Diagnose::tr("a column that is no curve's (ch1 to ch6, etalon)");
    case CsvFault::DuplicateColumn: return Diagnose::tr("a curve named twice");
    case CsvFault::TooManyCells: return Diagnose::tr("more cells than the first line names");
    case CsvFault::TooFewCells:
        return Diagnose::tr("fewer cells than the first line names (a missing value is an empty cell "
                            "between two separators)");
    case CsvFault::NoTime: return Diagnose::tr("a row without its time");
    case CsvFault::BadNumber: return Diagnose::tr("a cell that is not a number");
    case CsvFault::TimeGoesBack: return Diagnose::tr("a time earlier than the row above");
    case CsvFault::UnknownTable: return Diagnose::tr("after the curves, something that is not the flows table (flow_ml)");
    case CsvFault::UnknownFlowRow: return Diagnose::tr("a flows row that is neither before nor after");
    case CsvFault::DuplicateFlowRow: return Diagnose::tr("a flows row given twice");
    case CsvFault::BadFlow: return Diagnose::tr("a flow that is not a whole number of ml");
    case CsvFault::TrailingText: return Diagnose::tr("text after the flows table");
    case CsvFault::LineTooLong:
        return Diagnose::tr("a line longer than %1 KB, far longer than any row of curves")
            .arg(diagnosis::CsvLimits{}.lineBytes >> 10);
    case CsvFault::TooLarge:
        return Diagnose::tr("the file is larger than %1 MB, far more than a bench's curves take")
            .arg(diagnosis::CsvLimits{}.textBytes >> 20);
    }
    return {};
}

QString shown(const QString &file)
{
    // Paths in messages are shown with the platform's own separators.
    return QDir::toNativeSeparators(file);
}

// A cell or name of the input as a message echoes it: its first 40
// characters, "…" where it is cut. A file of junk can hold a cell of any
// length, which would flood the terminal.
QString excerpt(const QString &text)
{
    constexpr int kShown = 40;
    qsizetype end = 0;
    // This counts characters, not UTF-16 units: a surrogate pair is stepped over as one, so the
    // cut never splits a pair. For example, a 50-character plain cell leaves end at 40.
    for (int n = 0; n < kShown && end < text.size(); ++n)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    // The ellipsis is added only when something is left out; a text of exactly 40 characters stays
    // whole.
    return end < text.size() ? text.left(end) + QChar(0x2026) : text;
}

QString excerpt(const std::string &text)
{
    return excerpt(QString::fromStdString(text));
}

// Read a block at a time: a file of any size costs no more than the curves
// it holds, and one past the reader's limits is refused where it passes them.
diagnosis::CurveSet readCsv(const QString &file)
{
    QFile f(file);
    const auto cannotRead = [&] {
        return InputError{Diagnose::tr("%1 cannot be read: %2").arg(shown(file), f.errorString())};
    };
    // Unbuffered leaves the block below as the only buffer between the file and the reader.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw cannotRead();
    diagnosis::CurvesCsvReader reader;
    // The block is 1 << 16 = 65536 bytes, so memory for reading stays the same whatever the file's
    // size.
    std::vector<char> block(std::size_t(1) << 16);
    for (;;) {
        const qint64 n = f.read(block.data(), qint64(block.size()));
        if (n < 0)
            throw cannotRead();
        // Reading stops at end of file (n == 0) or as soon as feed returns false. Either way,
        // finish below reports the set or the problem.
        if (n == 0 || !reader.feed(std::string_view(block.data(), std::size_t(n))))
            break;
    }
    const diagnosis::CsvRead read = reader.finish();
    if (read.ok())
        return read.set;
    const diagnosis::CsvProblem &p = read.problem;
    QString where = p.line > 0 ? Diagnose::tr("%1, line %2").arg(shown(file)).arg(p.line) : shown(file);
    if (!p.column.empty())
        where += Diagnose::tr(", column %1").arg(excerpt(p.column));
    QString text = Diagnose::tr("%1: not a curves file: %2").arg(where, faultText(p.fault));
    if (!p.cell.empty())
        text += QStringLiteral(" (\"%1\")").arg(excerpt(p.cell));
    throw InputError{text};
}

diagnosis::Curve curveOf(const store::Record &r, const store::CurveFields &fields)
{
    const QByteArray xs = r.blob(fields.x);
    const QByteArray ys = r.blob(fields.y);
    // pointCount derives n from both blob sizes, and both arrays are sized to n before decoding,
    // so each decodeValues call writes into room for exactly n values.
    const std::size_t n = waveform::pointCount(std::size_t(xs.size()), std::size_t(ys.size()));
    diagnosis::Curve c;
    c.timeMs.resize(n);
    c.currentA.resize(n);
    waveform::decodeValues(reinterpret_cast<const unsigned char *>(xs.constData()), n, c.timeMs.data());
    waveform::decodeValues(reinterpret_cast<const unsigned char *>(ys.constData()), n, c.currentA.data());
    return c;
}

QString curveName(int index)
{
    // Indexes 0 to kChannels-1 are the channels, named from 1 (index 0 gives "ch1"); index
    // kChannels is the etalon.
    return index < diagnosis::kChannels ? QStringLiteral("ch%1").arg(index + 1) : QStringLiteral("etalon");
}

const diagnosis::Curve &curveAt(const diagnosis::CurveSet &set, int index)
{
    // This uses the same index rule as curveName, so a loop over 0..kChannels pairs each curve
    // with its name.
    return index < diagnosis::kChannels ? set.channels[std::size_t(index)] : set.etalon;
}

// Throws InputError when the curve cannot be judged; `source` is where it
// comes from, so that the message sends the technician to the right file.
void checkCurve(const diagnosis::Curve &curve, const QString &source, const QString &name)
{
    // Only BadTime and NoPulse stop the input; every other status passes.
    switch (diagnosis::curveFeatures(curve).status) {
    case diagnosis::CurveStatus::BadTime:
        throw InputError{
            Diagnose::tr("%1, curve %2: its times do not rise, or a value is not a number.").arg(source, name)};
    case diagnosis::CurveStatus::NoPulse:
        throw InputError{
            Diagnose::tr("%1, curve %2: no pulse: the current never rises above the noise.").arg(source, name)};
    default:
        break;
    }
}

} // namespace

diagnosis::CurveSet readCurvesFile(const QString &file)
{
    return readCsv(file);
}

diagnosis::Curve readEtalonFile(const QString &file)
{
    const diagnosis::CurveSet set = readCsv(file);
    // An empty curve from etalonOf means the file gave none to take as the etalon.
    const diagnosis::Curve etalon = etalonOf(set);
    if (etalon.empty())
        throw InputError{Diagnose::tr("%1: no etalon curve: the file has no column etalon and not exactly one channel column")
                             .arg(shown(file))};
    // Named as its file names it: the etalon column, else the only channel.
    int column = diagnosis::kChannels;
    while (curveAt(set, column).empty())
        --column;
    checkCurve(etalon, shown(file), curveName(column));
    return etalon;
}

diagnosis::CurveSet readStoredVisit(store::Database &db, qint64 client, const std::optional<QDate> &date,
                                    QString *visitShown)
{
    // Every visit of the client is read, and the choice among them is made here rather than in the
    // query.
    const std::vector<store::Record> visits =
        store::readRecords(db, store::visitTable(), store::visits::Nr, QVariant(client));
    const store::Record *chosen = nullptr;
    for (const store::Record &v : visits) {
        const QDateTime at = v.asDateTime(store::visits::Date);
        if (date && at.date() != *date)
            continue;
        // The latest time wins; with `>=`, of two visits at the same time the one later in the
        // list wins.
        if (!chosen || at >= chosen->asDateTime(store::visits::Date))
            chosen = &v;
    }
    if (!chosen)
        throw InputError{date ? Diagnose::tr("The client %1 has no visit on %2 in the store %3.")
                                    .arg(client)
                                    .arg(date->toString(Qt::ISODate), db.shownName())
                              : Diagnose::tr("The client %1 has no visit in the store %2.").arg(client).arg(db.shownName())};
    // The chosen visit is read again by its key; an empty result means it was removed after the
    // list was read.
    const std::optional<store::Record> visit = store::readRecord(db, store::visitTable(), chosen->key());
    if (!visit)
        throw InputError{Diagnose::tr("The visit was removed from the store %1 while it was read.").arg(db.shownName())};
    if (visitShown)
        *visitShown = Diagnose::tr("client %1, visit of %2")
                          .arg(client)
                          .arg(visit->asDateTime(store::visits::Date).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    diagnosis::CurveSet set;
    // Store fields are numbered from 1, so channel index c takes curve and flows c + 1.
    for (int c = 0; c < diagnosis::kChannels; ++c) {
        set.channels[std::size_t(c)] = curveOf(*visit, store::visits::channelCurve(c + 1));
        set.before[std::size_t(c)] = visit->asInteger(store::visits::flowBefore(c + 1));
        set.after[std::size_t(c)] = visit->asInteger(store::visits::flowAfter(c + 1));
    }
    set.etalon = curveOf(*visit, store::visits::etalonCurve);
    // A set read from a store is always marked as having flows.
    set.hasFlows = true;
    return set;
}

diagnosis::Tolerances storedTolerances(store::Database &db, QStringList &notes)
{
    // The store's open notice is listed before any tolerance notes.
    if (!db.openNotice().isEmpty())
        notes << db.openNotice();
    const QMap<QString, QString> stored = store::readWorkshopSettings(db);
    std::vector<std::string> refused;
    const diagnosis::Tolerances t = diagnosis::fromSettings(
        [&](const std::string &name) -> std::optional<std::string> {
            const auto it = stored.find(QString::fromStdString(name));
            if (it == stored.end())
                return std::nullopt;
            return it->toStdString();
        },
        &refused);
    // Each refused name becomes a note that quotes an excerpt of the stored value, so a long junk
    // value cannot flood the output.
    for (const std::string &name : refused)
        notes << Diagnose::tr("The store's tolerance %1 (\"%2\") is no usable value: its default is used.")
                     .arg(QString::fromStdString(name), excerpt(stored.value(QString::fromStdString(name))));
    return t;
}

void checkJudgeable(const diagnosis::CurveSet &set, const QString &source)
{
    // A set with no channel is refused before any curve is examined.
    if (!set.anyChannel())
        throw InputError{Diagnose::tr("%1: no channel curve (columns ch1 to ch6) to judge.").arg(source)};
    // The bound `<=` includes index kChannels, so the etalon is checked too. Empty curves are
    // skipped rather than refused.
    for (int i = 0; i <= diagnosis::kChannels; ++i)
        if (!curveAt(set, i).empty())
            checkCurve(curveAt(set, i), source, curveName(i));
}

} // namespace brx::tools
