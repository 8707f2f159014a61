// brx-diagnose as a technician or a script runs it: a curves file or a
// stored visit in, the table (or JSON) out, and the exit code saying whether
// every injector is within tolerance, or that the input could not be judged.

#include "SyntheticCurves.h"
#include "clients/VisitDiagnosis.h"
#include "diagnosis/CurvesCsv.h"
#include "diagnosis/Tolerances.h"
#include "etalon/WaveformCodec.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Table.h"
#include "store/WorkshopSettings.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brx::diagnosis::test {
namespace {

using brx::test::ToolRun;

// Runs the built brx-diagnose with a 60 s limit; a run that does not end reports code -1, which
// fails every exit-code check below.
ToolRun run(const QStringList &args)
{
    return brx::test::runTool(QStringLiteral(BRX_DIAGNOSE), args, 60000);
}

// Four injectors of one kind; the second opens 0.15 ms late.
CurveSet fourInjectors(bool withEtalon)
{
    // Each channel gets its own noise seed (1 to 4), so the curves differ by noise only, except
    // that the second one's stopMs is 0.15 larger. Channels past the fourth stay empty.
    CurveSet set;
    for (int c = 0; c < 4; ++c) {
        Shape s;
        s.noiseCounts = kDemoNoiseCounts;
        s.seed = unsigned(c + 1);
        if (c == 1)
            s.stopMs += 0.15;
        set.channels[std::size_t(c)] = trace(s);
    }
    // The etalon, when wanted, is a default Shape, with no seed or noise set here.
    if (withEtalon)
        set.etalon = trace(Shape{});
    return set;
}

class DiagnoseToolTest : public ::testing::Test {
protected:
    // EXPECT rather than ASSERT: a failed open still returns the path, and the tool run on it then
    // fails with its own message.
    QString write(const QString &name, const std::string &text)
    {
        const QString path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        return path;
    }
    // Serialises the set with writeCurvesCsv into the same temporary folder.
    QString write(const QString &name, const CurveSet &set) { return write(name, writeCurvesCsv(set)); }

    // Made for each test and removed with it, so no file of one test reaches another.
    QTemporaryDir tmp;
};

TEST_F(DiagnoseToolTest, ATableOfTheChannelsAndAnExitCodeForTheVerdict)
{
    CurveSet good = fourInjectors(true);
    // Copying channel 1 over channel 2 removes the shifted injector; the rest differ only in
    // noise, so the verdict is within and the code is 0.
    good.channels[1] = good.channels[0];
    const ToolRun within = run({write(QStringLiteral("good.csv"), good)});
    EXPECT_EQ(within.code, 0) << within.out.toStdString() << within.err.toStdString();
    EXPECT_TRUE(within.out.contains(QStringLiteral("Compared with: the etalon"))) << within.out.toStdString();
    EXPECT_TRUE(within.out.contains(QStringLiteral("Every measured injector is within tolerance.")));
    // Each channel's row starts on a new line with its number and a space; only channels 1 to 4
    // have curves.
    for (const char *row : {"\n1 ", "\n2 ", "\n3 ", "\n4 "})
        EXPECT_TRUE(within.out.contains(QLatin1String(row))) << row;
    EXPECT_FALSE(within.out.contains(QLatin1String("\n5 "))) << "channel 5 was not measured";

    // The untouched set keeps the shifted second channel, which is judged out: exit code 1.
    const QString late = write(QStringLiteral("late.csv"), fourInjectors(true));
    const ToolRun out = run({late});
    EXPECT_EQ(out.code, 1) << out.out.toStdString() << out.err.toStdString();
    EXPECT_TRUE(out.out.contains(QStringLiteral("OUT: opening point"))) << out.out.toStdString();

    // The same as JSON; and judged against the set when the etalon comes from elsewhere.
    CurveSet noEtalon = fourInjectors(false);
    // A file with only an etalon curve is passed with --etalon while the set carries none; the
    // reference then reads "etalon" rather than the middle of the set.
    CurveSet etalonOnly;
    etalonOnly.etalon = trace(Shape{});
    const QString etalonFile = write(QStringLiteral("etalon.csv"), etalonOnly);
    const ToolRun json = run({write(QStringLiteral("set.csv"), noEtalon), QStringLiteral("--etalon"), etalonFile,
                              QStringLiteral("--json")});
    EXPECT_EQ(json.code, 1) << json.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root[QStringLiteral("reference")].toString(), QStringLiteral("etalon"));
    EXPECT_FALSE(root[QStringLiteral("within")].toBool());
    const QJsonArray channels = root[QStringLiteral("channels")].toArray();
    // The JSON lists six channels although only four were measured; channel 5 gets the verdict
    // not_measured and a null peak.
    ASSERT_EQ(channels.size(), 6);
    const QJsonObject second = channels[1].toObject();
    EXPECT_EQ(second[QStringLiteral("verdict")].toString(), QStringLiteral("out"));
    EXPECT_TRUE(second[QStringLiteral("faults")].toArray().contains(QStringLiteral("opening_shift")));
    // The measured shift may differ from 0.15 ms by up to two kPeriodMs, since it is read off
    // sampled curves.
    EXPECT_NEAR(second[QStringLiteral("opening_shift_ms")].toDouble(), 0.15, 2 * kPeriodMs);
    EXPECT_EQ(channels[0].toObject()[QStringLiteral("verdict")].toString(), QStringLiteral("within"));
    EXPECT_EQ(channels[4].toObject()[QStringLiteral("verdict")].toString(), QStringLiteral("not_measured"));
    EXPECT_TRUE(channels[4].toObject()[QStringLiteral("peak_a")].isNull());
}

TEST_F(DiagnoseToolTest, InputThatCannotBeJudgedEndsWithCode2NamingTheFault)
{
    // Channel 3 gets zero supply, peak and hold current, so it is noise only and the tool reports
    // ch3 as having no pulse.
    CurveSet flat = fourInjectors(false);
    flat.channels[2] = trace(Shape{.supplyA = 0, .peakA = 0, .holdA = 0, .noiseCounts = kDemoNoiseCounts});
    CurveSet onlyEtalon;
    onlyEtalon.etalon = trace(Shape{});
    CurveSet flatEtalon;
    // An etalon made of the same flat curve, for the case of an etalon file without a pulse.
    flatEtalon.etalon = flat.channels[2];
    // Four valid channels without an etalon. It serves as a correct input where the fault lies in
    // another argument, and in one case as the etalon file itself, which has several channels but
    // no etalon curve.
    const QString good = write(QStringLiteral("good.csv"), fourInjectors(false));
    // Each case holds a label for failure output, the arguments, and fragments that must all
    // appear on stderr. The huge file is a header and one row followed by 33 << 20 = 34,603,008
    // newlines, just over 32 MB; the wide file's second line holds 100,002 characters, over 64 KB;
    // none.csv is never written.
    struct Case {
        const char *what;
        QStringList args;
        QStringList said; // all in the message
    } cases[] = {
        {"an empty file", {write(QStringLiteral("empty.csv"), std::string("\n  \n"))}, {"empty.csv", "empty"}},
        {"a malformed file",
         {write(QStringLiteral("bad.csv"), std::string("time_ms,ch1,ch2\n0,0,0\n0.1,0.5,x5\n"))},
         {"bad.csv", "line 3", "column ch2", "not a number", "\"x5\""}},
        {"a row cut short", {write(QStringLiteral("ragged.csv"), std::string("time_ms,ch1,ch2\n0,0,0\n0.1,0.5\n"))},
         {"ragged.csv, line 3, column ch2", "fewer cells"}},
        {"a curve without a pulse", {write(QStringLiteral("flat.csv"), flat)}, {"flat.csv", "ch3", "no pulse"}},
        {"a file far larger than a bench's curves",
         {write(QStringLiteral("huge.csv"), "time_ms,ch1\n0,1\n" + std::string(std::size_t(33) << 20, '\n'))},
         {"huge.csv: not a curves file", "larger than 32 MB"}},
        {"a line far longer than a row", {write(QStringLiteral("wide.csv"), "time_ms,ch1\n0," + std::string(100000, '1'))},
         {"wide.csv, line 2", "longer than 64 KB"}},
        {"no channel curve", {write(QStringLiteral("etalon.csv"), onlyEtalon)}, {"no channel curve"}},
        {"a file that is not there", {tmp.filePath(QStringLiteral("none.csv"))}, {"none.csv", "cannot be read"}},
        {"an etalon file with several channels", {good, QStringLiteral("--etalon"), good}, {"no etalon curve"}},
        {"an etalon file without a pulse",
         {good, QStringLiteral("--etalon"), write(QStringLiteral("flat etalon.csv"), flatEtalon)},
         {"flat etalon.csv, curve etalon", "no pulse"}},
        {"no input", {}, {"Usage: brx-diagnose"}},
        {"an unknown option", {good, QStringLiteral("--fast")}, {"--fast", "Usage: brx-diagnose"}},
        {"a client number that is none", {QStringLiteral("--store"), tmp.path(), QStringLiteral("--nr"), QStringLiteral("x")},
         {"--nr", "\"x\""}},
        {"a client without a store", {QStringLiteral("--nr"), QStringLiteral("3")}, {"--nr needs --store"}},
        {"a store that is not there",
         {QStringLiteral("--store"), tmp.filePath(QStringLiteral("NoBase")), QStringLiteral("--nr"), QStringLiteral("3")},
         {"brx-makestore"}},
    };
    // Every case must end with code 2 and name each of its fragments on stderr.
    for (const Case &c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.what << "\n" << r.out.toStdString();
        for (const QString &part : c.said)
            EXPECT_TRUE(r.err.contains(part)) << c.what << ": no \"" << part.toStdString() << "\" in\n"
                                              << r.err.toStdString();
        // Nothing may go to stdout, so a script reading the output never gets a partial table for
        // bad input.
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
}

// A cell or name echoed in a message shows its first 40 characters, so that
// a file of junk cannot flood the terminal; the cut falls between characters.
TEST_F(DiagnoseToolTest, AnEchoedCellIsCutShort)
{
    std::string twoKinds; // characters of two and of four bytes in UTF-8: 40 of them are 60 UTF-16 units
    // Thirty repetitions give 60 characters, more than the 40 that are shown.
    for (int i = 0; i < 30; ++i)
        twoKinds += "\xD1\x84\xF0\x9F\x98\x80";
    // U+2026, the horizontal ellipsis, marks where an echo was cut.
    const QString ellipsis(QChar(0x2026));
    // A long cell, first name or column name shows its first 40 characters plus the ellipsis, so
    // "ch" and 38 ones make 40. The last case is 39 z's and '!', exactly 40 characters, shown
    // whole with no ellipsis.
    const struct {
        const char *what;
        std::string text;
        QString shown;
    } cases[] = {
        {"a cell", "time_ms,ch1\n0," + std::string(5000, '7') + "x\n", QString(40, u'7') + ellipsis},
        {"the first name", std::string(5000, 'y') + ",ch1\n", QString(40, u'y') + ellipsis},
        {"a column's name", "time_ms,ch" + std::string(5000, '1') + "\n", QStringLiteral("ch") + QString(38, u'1') + ellipsis},
        {"characters of several bytes", "time_ms,ch1\n0," + twoKinds + "\n",
         QString::fromStdString(twoKinds).left(60) + ellipsis},
        {"a cell of 40 characters", "time_ms,ch1\n0," + std::string(39, 'z') + "!\n", QString(39, u'z') + u'!'},
    };
    // Each case rewrites long.csv and runs the tool on it; every text is invalid, so the code is
    // 2.
    for (const auto &c : cases) {
        const ToolRun r = run({write(QStringLiteral("long.csv"), c.text)});
        EXPECT_EQ(r.code, 2) << c.what;
        // The echo appears in quotes inside parentheses.
        EXPECT_TRUE(r.err.contains(QStringLiteral("(\"%1\")").arg(c.shown))) << c.what << ":\n" << r.err.toStdString();
        // Under 300 characters in all: the thousands of characters past the cut never reach
        // stderr.
        EXPECT_LT(r.err.size(), 300) << c.what;
    }
}

TEST_F(DiagnoseToolTest, HelpPrintsTheUsageAndSucceeds)
{
    const QString good = write(QStringLiteral("good.csv"), fourInjectors(false));
    // --help and -h, alone or after an input file: help wins over running the diagnosis.
    for (const QStringList &args : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                    QStringList{good, QStringLiteral("--help")}}) {
        const ToolRun r = run(args);
        const std::string shown = args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.code, 0) << shown << "\n" << r.err.toStdString();
        // Here the usage goes to stdout with code 0, whereas a run with no input puts it on stderr
        // with code 2.
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: brx-diagnose"))) << shown << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("--nr <client>"))) << shown;
        EXPECT_TRUE(r.err.isEmpty()) << shown << "\n" << r.err.toStdString();
    }
}

// A visit kept in a store, found by its client and day, judged by the
// workshop's own tolerances.
TEST_F(DiagnoseToolTest, AStoredVisitJudgedByTheWorkshopsTolerances)
{
    // A new store folder inside tmp, which will hold two visits of client 7.
    const QString base = tmp.filePath(QStringLiteral("Base"));
    store::Database::create(base);
    {
        // Opened under the connection name "fixture" inside a block, so the test's objects are
        // gone before the tool runs.
        store::Database db(QStringLiteral("fixture"));
        db.open(base);
        store::Table visits(db, store::visitTable());
        visits.open();
        // Inserts one visit row: client number 7, the time, each channel's time and current arrays
        // as encoded blobs, and flows before for channels 1 to 4 (100 each, with channel 4 taking
        // lateFlow).
        const auto visit = [&](const QDateTime &at, const CurveSet &set, int lateFlow) {
            visits.insert();
            visits.setInteger(store::visits::Nr, 7);
            visits.setDateTime(store::visits::Date, at);
            const auto blob = [](const std::vector<double> &v) {
                // Exactly kValueBytes per value, zero-filled, then overwritten by encodeValues.
                QByteArray bytes(qsizetype(v.size() * waveform::kValueBytes), '\0');
                waveform::encodeValues(v.data(), v.size(), reinterpret_cast<unsigned char *>(bytes.data()));
                return bytes;
            };
            for (int c = 0; c < kChannels; ++c) {
                const Curve &curve = set.channels[std::size_t(c)];
                visits.setBlob(store::visits::channelCurve(c + 1).x, blob(curve.timeMs));
                visits.setBlob(store::visits::channelCurve(c + 1).y, blob(curve.currentA));
                if (c < 4)
                    visits.setInteger(store::visits::flowBefore(c + 1), c == 3 ? lateFlow : 100);
            }
            visits.post();
        };
        CurveSet same = fourInjectors(false);
        same.channels[1] = same.channels[0];
        // The earlier visit has the shifted second channel and equal flows; the later one has
        // alike curves and channel 4 at 120.
        visit(QDateTime(QDate(2024, 3, 1), QTime(10, 0)), fourInjectors(false), 100);
        visit(QDateTime(QDate(2024, 3, 5), QTime(9, 0)), same, 120);
    }
    // The latest visit: every curve alike, but one flow 15 % above the mean.
    const ToolRun latest = run({QStringLiteral("--store"), base, QStringLiteral("--nr"), QStringLiteral("7")});
    // Without --date the latest visit is judged. It has no etalon, so the middle of the set is the
    // reference.
    EXPECT_EQ(latest.code, 1) << latest.err.toStdString();
    EXPECT_TRUE(latest.out.contains(QStringLiteral("visit of 2024-03-05 09:00"))) << latest.out.toStdString();
    EXPECT_TRUE(latest.out.contains(QStringLiteral("Compared with: the middle of the set")));
    // The mean flow is (100 + 100 + 100 + 120) / 4 = 105, and 120 / 105 = 1.1429 is shown as +14.3
    // %. It is the only thing out here, hence code 1.
    EXPECT_TRUE(latest.out.contains(QStringLiteral("120 (+14.3 %)"))) << latest.out.toStdString();

    const QStringList earlier{QStringLiteral("--store"), base, QStringLiteral("--nr"), QStringLiteral("7"),
                              QStringLiteral("--date"), QStringLiteral("2024-03-01")};
    // --date picks the visit of that day; its shifted channel 2 is out under the default
    // tolerances.
    const ToolRun late = run(earlier);
    EXPECT_EQ(late.code, 1) << late.err.toStdString();
    EXPECT_TRUE(late.out.contains(QStringLiteral("OUT: opening point"))) << late.out.toStdString();
    {
        // The workshop allows the opening point more, and says so for every workplace.
        store::Database db(QStringLiteral("fixture"));
        db.open(base);
        // opening_shift_ms 0.2 admits the 0.15 ms shift. peak_diff_pct is 140 characters of junk,
        // which must be reported with a short echo rather than stop the run.
        store::writeWorkshopSettings(db, {{QStringLiteral("opening_shift_ms"), QStringLiteral("0.2")},
                                          {QStringLiteral("peak_diff_pct"), QStringLiteral("lots and lots ").repeated(10)}});
    }
    const ToolRun allowed = run(earlier);
    // Now within: code 0, with the widened tolerance printed to three decimals.
    EXPECT_EQ(allowed.code, 0) << allowed.out.toStdString();
    EXPECT_TRUE(allowed.out.contains(QStringLiteral("opening point 0.200 ms"))) << allowed.out.toStdString();
    // The bad setting is named on stderr with its first 40 characters and an ellipsis inside the
    // quotes.
    EXPECT_TRUE(allowed.err.contains(QStringLiteral("peak_diff_pct (\"lots and lots lots and lots lots and lot") +
                                     QChar(0x2026) + u'"'))
        << allowed.err.toStdString();

    const ToolRun noDay = run({QStringLiteral("--store"), base, QStringLiteral("--nr"), QStringLiteral("7"),
                               QStringLiteral("--date"), QStringLiteral("2024-03-02")});
    // A day with no visit of this client cannot be judged: code 2.
    EXPECT_EQ(noDay.code, 2);
    EXPECT_TRUE(noDay.err.contains(QStringLiteral("no visit on 2024-03-02"))) << noDay.err.toStdString();
}

TEST_F(DiagnoseToolTest, AVisitExportedFromTheClientPagePrintsTheFiguresThePageShows)
{
    // The visit as the program keeps it, and the file its export writes.
    brx::CurveSet visit;
    const CurveSet injectors = fourInjectors(true);
    for (int c = 0; c < 4; ++c)
        visit.traces[std::size_t(c)] = brx::Curve{injectors.channels[std::size_t(c)].timeMs,
                                                  injectors.channels[std::size_t(c)].currentA};
    visit.etalon = brx::Curve{injectors.etalon.timeMs, injectors.etalon.currentA};
    // Flows before and after for channels 1 to 3; zeros for the rest.
    const Flows before{100, 96, 104, 0, 0, 0}, after{101, 99, 100, 0, 0, 0};
    // diagnosisInput makes the curves file an export writes, and diagnoseVisit on it gives the
    // rows the client page shows.
    const CurveSet exported = brx::diagnosisInput(visit, before, after);
    const brx::VisitDiagnosis shown = brx::diagnoseVisit(exported, Tolerances{});

    // Code 1 because of the shifted second channel.
    const ToolRun r = run({write(QStringLiteral("A123BC 2026-03-09.csv"), exported)});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Returns the nth line that starts with the channel number and a space, or an empty string;
    // seen counts only matching lines. Each channel has a curve line (nth 0) and then a flow line
    // (nth 1).
    const auto channelLine = [&](int channel, int nth) {
        int seen = 0;
        for (const QString &l : lines)
            if (l.startsWith(QStringLiteral("%1 ").arg(channel)) && seen++ == nth)
                return l;
        return QString();
    };
    for (const brx::DiagnosisRow &row : shown.rows) {
        // Channels 5 and 6 were never measured and have no lines to compare.
        if (row.channel > 4)
            continue;
        SCOPED_TRACE(row.channel);
        const QString curves = channelLine(row.channel, 0), flows = channelLine(row.channel, 1);
        // Each figure must appear as its own word, hence the leading space, so "1.2" cannot match
        // inside "11.2".
        for (const QString &figure : {row.peakA, row.openingMs, row.holdA})
            EXPECT_TRUE(curves.contains(QStringLiteral(" ") + figure)) << figure.toStdString() << " in " << curves.toStdString();
        // Only the first word of the page's comparison with the etalon is matched.
        EXPECT_TRUE(curves.contains(row.toEtalon.section(QLatin1Char(' '), 0, 0))) << curves.toStdString();
        // Flow lines are compared only where the page shows a flow before, in the form "value
        // (deviation %)".
        if (!row.flowBefore.isEmpty()) {
            EXPECT_TRUE(flows.contains(QStringLiteral("%1 (%2 %)").arg(row.flowBefore, row.deviationBefore)))
                << flows.toStdString();
        }
        // Out on the page where the command says out, on the curve or the flow.
        EXPECT_EQ(row.verdict == Verdict::Out, curves.contains(QStringLiteral("OUT")) || flows.contains(QStringLiteral("OUT")))
            << curves.toStdString() << " / " << flows.toStdString();
    }
    // rows[1] is channel 2, the one with the shifted curve.
    EXPECT_EQ(shown.rows[1].verdict, Verdict::Out) << "the late injector";
}

} // namespace
} // namespace brx::diagnosis::test
