/*
 * Gathers a visit's report content from the store and fills the report page with it.
 * readReportContent first reads the settings. With a visit key it then reads the visit, diagnoses
 * it and takes the client key from the visit's Nr field, and it reads the client last. page()
 * copies the content into the template's named objects and draws both charts through the one
 * ReportCharts member, which each call refills. A visit key no longer in the store throws a
 * StoreError, while a missing settings row or client leaves those fields at their defaults.
 */
#include "report/ReportMaker.h"

#include "clients/VisitCurves.h"
#include "store/Fields.h"
#include "store/Record.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "widgets/StoredColour.h"

#include <QCoreApplication>

#include <optional>

namespace brx::report {

namespace {

void readSettings(store::Database &db, ReportContent &content)
{
    // Only the first settings row is used; with none, the personal text and the colours keep their
    // defaults.
    const std::vector<store::Record> rows = store::readRecords(db, store::settingsTable());
    if (rows.empty())
        return;
    const store::Record &row = rows.front();
    content.privat = row.asString(store::settings::Privat);
    for (int c = 0; c < kScopeChannels; ++c)
        content.colours.channel[std::size_t(c)] = colorFromValue(row.asInteger(store::settings::color(c + 1)));
    content.colours.etalon = colorFromValue(row.asInteger(store::settings::ColorEt));
}

void readClient(store::Database &db, qint64 clientKey, ReportContent &content)
{
    // A visit of a client never posted has number 0, which no client has.
    const std::optional<store::Record> client =
        clientKey > 0 ? store::readRecord(db, store::clientTable(), clientKey, store::Blobs::Skip) : std::nullopt;
    if (!client)
        return;
    content.nrAvto = client->asString(store::clients::NrAvto);
    content.car = client->asString(store::clients::Car);
    content.injector = client->asString(store::clients::Injector);
}

void readVisit(const store::Record &visit, ReportContent &content)
{
    content.date = shortDate(visit.asDateTime(store::visits::Date).date());
    content.odometr = visit.asString(store::visits::Odometr);
    content.comment = visit.asString(store::visits::Comment);
    for (int c = 0; c < kScopeChannels; ++c) {
        // A flow of 0 means that channel was not measured.
        content.flows.before[std::size_t(c)] = visit.asInteger(store::visits::flowBefore(c + 1));
        content.flows.after[std::size_t(c)] = visit.asInteger(store::visits::flowAfter(c + 1));
    }
    content.curves = readCurveSet(visit);
}

} // namespace

ReportContent readReportContent(store::Database &db, qint64 visitKey, qint64 clientKey)
{
    ReportContent content;
    readSettings(db, content);
    // Key 0 means no visit: only the settings and the client with the given key are read.
    if (visitKey != 0) {
        const std::optional<store::Record> visit = store::readRecord(db, store::visitTable(), visitKey);
        if (!visit)
            throw store::StoreError(
                QCoreApplication::translate("VisitReport", "The visit is no longer in the store: another workplace "
                                                           "may have deleted it."));
        readVisit(*visit, content);
        // Needs the curves and flows that readVisit has just filled in.
        content.diagnosis = diagnoseVisit(diagnosisInput(content.curves, content.flows.before, content.flows.after),
                                          readTolerances(db));
        // The visit's own client number replaces the key passed in, so the report names that
        // visit's client.
        clientKey = visit->asInteger(store::visits::Nr);
    }
    readClient(db, clientKey, content);
    return content;
}

ReportMaker::ReportMaker(store::Database &db) : m_db(db) {}

ReportMaker::~ReportMaker() = default;

ReportPage ReportMaker::page(qint64 visitKey, qint64 clientKey)
{
    return page(readReportContent(m_db, visitKey, clientKey));
}

QImage ReportMaker::curvesImage(qint64 visitKey, QSize size)
{
    // No client key is passed; only the curves and colours of the content are used here.
    const ReportContent content = readReportContent(m_db, visitKey);
    return m_charts.curvesImage(content.curves, content.colours, size);
}

ReportPage ReportMaker::page(const ReportContent &content)
{
    ReportPage page = visitReportTemplate();
    // The page's objects are named after the fields they show.
    page.object(QStringLiteral("Privat")).text = content.privat;
    page.object(QStringLiteral("NrAvto")).text = content.nrAvto;
    page.object(QStringLiteral("Car")).text = content.car;
    page.object(QStringLiteral("Date")).text = content.date;
    page.object(QStringLiteral("Odometr")).text = content.odometr;
    page.object(QStringLiteral("Injector")).text = content.injector;
    page.object(QStringLiteral("Comment")).text = content.comment;
    // Rendered at once because m_charts is refilled by each call; the image keeps this visit's
    // drawing.
    page.object(QStringLiteral("Picture1")).picture = m_charts.curvesImage(content.curves, content.colours);
    page.object(QStringLiteral("Picture2")).picture = m_charts.flowsImage(content.flows);
    ReportTable &table = page.object(QStringLiteral("Diagnosis")).table;
    QString tolerances;
    // Without diagnosis rows the table keeps no header and no rows, and the tolerance text stays
    // empty.
    if (!content.diagnosis.rows.empty()) {
        table.header = diagnosisHeader();
        for (const DiagnosisRow &row : content.diagnosis.rows) {
            table.rows << diagnosisCells(row);
            // One colour per row, taken from that row's verdict.
            table.lastCellColours << verdictColour(row.verdict);
        }
        tolerances = toleranceText(content.diagnosis.tolerances);
    }
    // Set in either case: empty when there are no diagnosis rows.
    page.object(QStringLiteral("Tolerances")).text = tolerances;
    return page;
}

} // namespace brx::report
