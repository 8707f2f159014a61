// The three places that judge a visit's injectors, brx-diagnose, the Client
// page's table and the report, say the same of the same stored curves: a
// sound injector, a stuck one, a late one, one whose current the measuring
// range cut off before its stop, and a channel without an injector.

#include "InjectorSimulation.h"
#include "clients/VisitDiagnosis.h"
#include "diagnosis/ChannelTable.h"
#include "diagnosis/words/FaultWords.h"
#include "etalon/WaveformCodec.h"
#include "report/ReportMaker.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Record.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "tests/support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brx::diagnosis::sim {
namespace {

// Sizes the array to kValueBytes per value first, since encodeValues writes through the raw
// pointer into storage that must already exist.
QByteArray blob(const std::vector<double> &v)
{
    QByteArray bytes(qsizetype(v.size() * waveform::kValueBytes), '\0');
    waveform::encodeValues(v.data(), v.size(), reinterpret_cast<unsigned char *>(bytes.data()));
    return bytes;
}

TEST(VerdictsAgree, TheCommandTheClientPageAndTheReportJudgeAStoredVisitAlike)
{
    // Channels 1 and 3 sound, 2 stuck, 4 late, 5 clipped before its stop, 6 empty.
    Injector sound;
    // Only the first five slots are simulated; curves[5] stays a default Curve and is stored as
    // the channel with no injector, which all three judges must call not_measured.
    std::array<Curve, 6> curves;
    for (int c = 0; c < 5; ++c) {
        Injector j = sound;
        // Shifts each channel's onMs by 0.003 per index, e.g. 0.012 for c = 4, so no two stored
        // curves are the same.
        j.onMs += 0.003 * c;
        Capture cap;
        cap.noiseCounts = kDemoNoise;
        cap.seed = unsigned(c + 1);
        if (c == 1)
            j.stuck = true;
        if (c == 3)
            j.stopMs += 0.12;
        // The 150 resistor on channel 5 is the case the expectations below call not_judged, with
        // the single fault clipped.
        if (c == 4)
            cap.resistor = 150;
        curves[std::size_t(c)] = simulate(j, cap).curve;
    }
    // One entry per channel, index c for channel c + 1: the enum that the page and the report are
    // compared with, and the key that the command writes in its JSON.
    const struct {
        Verdict verdict;
        const char *key;
    } expected[] = {{Verdict::Within, "within"}, {Verdict::Out, "out"},        {Verdict::Within, "within"},
                    {Verdict::Out, "out"},       {Verdict::Unjudged, "not_judged"}, {Verdict::NotMeasured, "not_measured"}};

    QTemporaryDir tmp;
    const QString base = tmp.filePath(QStringLiteral("Base"));
    store::Database::create(base);
    qint64 visitKey = 0;
    store::Database db(QStringLiteral("agree"));
    db.open(base);
    {
        store::Table visits(db, store::visitTable());
        visits.open();
        visits.insert();
        // Visit number 7 is what the command is asked for with --nr below; each channel's times
        // and currents go into that channel's own x and y blob fields.
        visits.setInteger(store::visits::Nr, 7);
        visits.setDateTime(store::visits::Date, QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
        for (int c = 0; c < kChannels; ++c) {
            visits.setBlob(store::visits::channelCurve(c + 1).x, blob(curves[std::size_t(c)].timeMs));
            visits.setBlob(store::visits::channelCurve(c + 1).y, blob(curves[std::size_t(c)].currentA));
        }
        visits.post();
        visitKey = visits.recordKey();
    }

    const brx::test::ToolRun run = brx::test::runTool(QStringLiteral(BRX_DIAGNOSE),
                                            {QStringLiteral("--store"), base, QStringLiteral("--nr"),
                                             QStringLiteral("7"), QStringLiteral("--json")},
                                            60000);
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    // Unparsable output or a missing channels key yields an empty array, which the size check then
    // reports along with the raw output.
    const QJsonArray command = QJsonDocument::fromJson(run.out.toUtf8()).object().value(QStringLiteral("channels")).toArray();
    ASSERT_EQ(command.size(), kChannels) << run.out.toStdString();

    // The page reads the stored record back rather than using the curves in memory, so it judges
    // the same stored blobs as the command.
    const std::optional<store::Record> visit = store::readRecord(db, store::visitTable(), visitKey);
    ASSERT_TRUE(visit);
    const VisitDiagnosis page = diagnoseVisit(diagnosisInput(*visit), Tolerances{});

    report::ReportMaker maker(db);
    const report::ReportTable table = maker.page(visitKey).object(QStringLiteral("Diagnosis")).table;
    ASSERT_EQ(table.rows.size(), kChannels);

    for (int c = 0; c < kChannels; ++c) {
        SCOPED_TRACE(c + 1);
        EXPECT_EQ(command[c].toObject().value(QStringLiteral("verdict")).toString().toStdString(), expected[c].key);
        EXPECT_EQ(page.rows[std::size_t(c)].verdict, expected[c].verdict);
        // The report is checked through verdictWord, so each Verdict, including Unjudged and
        // NotMeasured, must have its word in the row's last column.
        EXPECT_EQ(table.rows[c].last(), verdictWord(expected[c].verdict));
    }
    // Beyond the verdicts, the stuck channel carries only no_opening and the clipped one only
    // clipped, and the page's why text for channel 5 is the Clipped fault's texts joined with
    // nothing between them.
    const QJsonArray stuckFaults = command[1].toObject().value(QStringLiteral("faults")).toArray();
    EXPECT_EQ(stuckFaults, QJsonArray{QStringLiteral("no_opening")});
    EXPECT_EQ(command[4].toObject().value(QStringLiteral("faults")).toArray(), QJsonArray{QStringLiteral("clipped")});
    EXPECT_EQ(page.rows[4].why, faultTexts(diagnosis::Clipped).join(QString()));
}

} // namespace
} // namespace brx::diagnosis::sim
