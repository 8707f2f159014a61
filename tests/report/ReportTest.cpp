// The visit report: its page, the PDF file it writes and the preview, made
// from a real store as the "Report" button makes it, with no main window: the
// report reads the store on its own, whatever the screens' tables show.

#include "../store/StoreTestSupport.h"
#include "clients/ClientSelection.h"
#include "etalon/Waveform.h"
#include "report/Mail.h"
#include "report/PdfJpeg.h"
#include "report/ReportMail.h"
#include "report/ReportMaker.h"
#include "report/ReportPreview.h"
#include "report/ReportTemplate.h"
#include "report/VisitReport.h"
#include "store/Schema.h"
#include "store/WorkshopSettings.h"
#include "store/Table.h"
#include "tests/support/RecordedMessages.h"
#include "widgets/Chart.h"
#include "widgets/Messages.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Output of one of the PDF tools; the test fails when it does not run.
QString tool(const QString &program, const QStringList &arguments)
{
    // Runs the program and waits up to 30 seconds for it. A timeout or a nonzero exit records a
    // non-fatal test failure with the tool's error output and returns an empty string. The
    // caller's text searches then fail on that empty text rather than stopping the test.
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The workshop details are three lines joined by CR LF, as a memo stores them. The first test
// looks for each line in the PDF text on its own, so the report has to lay them out as separate
// lines.
const QString kPrivat = QStringLiteral("Автосервис \"Форсаж\"\r\nг. Тверь, ул. Заводская, 7\r\n+7 900 123-45-67");
// The visit time carries a time of day. This lets one test check that the printed date leaves the
// time out, while the kept copy's file name still holds hours, minutes and seconds.
const QDateTime kVisitDate(QDate(2026, 3, 9), QTime(14, 35, 12));

// Takes the mail the report button sends.
struct NotedTransport : MailTransport {
    // Every message handed to send, in the order sent, for the tests to inspect. Nothing leaves
    // the process.
    QList<MailMessage> sent;
    void send(const MailAccount &, const MailMessage &m) override { sent << m; }
};

// A store with the screens' tables open on it, a working folder of the
// test's own for the report file, and the report as the main window wires it.
class ReportTest : public store::test::StoreTest {
protected:
    // The base setup runs first, and the tables are opened only after it. The old working folder
    // is saved before the switch so TearDown can restore it. The switch is needed because the
    // report writes Data/Report.pdf relative to the working folder, and pdf() looks for it under
    // tmp.
    void SetUp() override
    {
        StoreTest::SetUp();
        previousFolder = QDir::currentPath();
        QDir::setCurrent(tmp.path());
        settings.open();
        clients.open();
        visits.open();
    }
    void TearDown() override
    {
        // The report holds pointers to the tables, the store and the messages, and it may own a
        // preview window. Resetting it first makes sure it is gone before the folder is restored
        // and the base fixture tears the store down.
        visitReport.reset();
        QDir::setCurrent(previousFolder);
        StoreTest::TearDown();
    }

    // A client with one visit, which become the current ones.
    void addClientWithVisit(const std::array<int, 6> &before, const std::array<int, 6> &after,
                            const QString &comment = QStringLiteral("Чистка форсунок, замена фильтров"))
    {
        // Adds one client and one visit tied to it by the client's Nr, read back after the post.
        // The six before and after flows are copied from the arrays, with store channels numbered
        // 1 to 6 and array slots 0 to 5.
        clients.insert();
        clients.setString(store::clients::NrAvto, QStringLiteral("А123ВС 69"));
        clients.setString(store::clients::Car, QStringLiteral("Лада Веста 1.6"));
        clients.setString(store::clients::Injector, QStringLiteral("Bosch 0280"));
        clients.setString(store::clients::Email, QStringLiteral("client@brx.test"));
        clients.post();
        visits.insert();
        visits.setInteger(store::visits::Nr, clients.asInteger(store::clients::Nr));
        visits.setDateTime(store::visits::Date, kVisitDate);
        visits.setString(store::visits::Odometr, QStringLiteral("152340"));
        visits.setString(store::visits::Comment, comment);
        for (int c = 0; c < 6; ++c) {
            visits.setInteger(store::visits::flowBefore(c + 1), before[std::size_t(c)]);
            visits.setInteger(store::visits::flowAfter(c + 1), after[std::size_t(c)]);
        }
        // Channel 1's curve has 200 points with x running from 0 to 9.95 in steps of 0.05. y rises
        // by 0.04 a point, reaching 1.6 at i = 40. It then falls by 0.005 a point to 0.805 at i =
        // 199. Later tests check that 200-point count in the curves chart.
        Curve curve;
        for (int i = 0; i < 200; ++i) {
            curve.x.push_back(i * 0.05);
            curve.y.push_back(i < 40 ? i * 0.04 : 1.6 - (i - 40) * 0.005);
        }
        writeCurve(visits, store::visits::channelCurve(1).x, store::visits::channelCurve(1).y, curve);
        visits.post();
        // Makes the new client and its visit the screens' current rows, as the comment above the
        // method says.
        selectClientVisits(clients, visits);
    }

    // Edits the settings row the store already holds, with no insert. Privat becomes the
    // workshop's frame on the page, and Email its address in the mail subject.
    void setWorkshop(const QString &privat, const QString &email = QStringLiteral("service@workshop.test"))
    {
        settings.edit();
        settings.setString(store::settings::Privat, privat);
        settings.setString(store::settings::Email, email);
        settings.post();
    }

    // The report is built on first use, so a test can fill the tables before the report reads
    // them. Its openUrl hook records each URL and answers with openAnswer. The tests can then see
    // what would be opened, and play a system with no program for it, without launching anything.
    VisitReport &report()
    {
        if (!visitReport) {
            VisitReportContext ctx;
            ctx.db = &db;
            ctx.clients = &clients;
            ctx.visits = &visits;
            ctx.messages = &messages;
            ctx.openUrl = [this](const QUrl &url) {
                opened << url;
                return openAnswer;
            };
            visitReport = std::make_unique<VisitReport>(ctx);
        }
        return *visitReport;
    }
    // What a press of "Report" does; its errors go to the messages.
    void pressReport() { guarded(messages, [this] { report().BitBtnPrintClick(); }); }
    // What the mail makes.
    QByteArray mailReport()
    {
        // guarded turns a thrown error into a message. A failed run leaves the bytes empty, and
        // the tests check that together with messages.errors.
        QByteArray bytes;
        guarded(messages, [&] { bytes = report().reportForMail(); });
        return bytes;
    }

    // The Client page's mail button, with an account and sending through `transport`.
    std::unique_ptr<ReportMail> mailer(NotedTransport &transport)
    {
        // Writes a mail account file into tmp. produceReport calls the same lazily built
        // VisitReport that pressReport uses, so the mail and the button share one report. The
        // returned mailer keeps a pointer to transport, so transport must outlive it. Every caller
        // uses it within the same statement or scope.
        const QString account = tmp.filePath(QStringLiteral("mail.ini"));
        QFile ini(account);
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[account]\naddress=service@brx.test\npassword=secret\n");
        ReportMailContext ctx;
        ctx.messages = &messages;
        ctx.settings = &settings;
        ctx.clients = &clients;
        ctx.visits = &visits;
        ctx.produceReport = [this] { return report().reportForMail(); };
        ctx.accountFile = account;
        ctx.transport = &transport;
        return std::make_unique<ReportMail>(ctx);
    }

    // Holds under tmp only because SetUp made tmp the working folder.
    QString pdf() const { return tmp.filePath(QStringLiteral("Data/Report.pdf")); }
    // A kept copy per visit, under Data/Reports, named by car number, date and time.
    QString kept(const char *name) const { return tmp.filePath(QStringLiteral("Data/Reports/") + QString::fromUtf8(name)); }
    // Files only. QDir's default name order gives a stable order, which the list comparisons below
    // rely on.
    QStringList keptFiles() const { return QDir(tmp.filePath(QStringLiteral("Data/Reports"))).entryList(QDir::Files); }
    // A missing or unreadable file reads as empty bytes, so a comparison fails instead of the test
    // throwing.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // -layout keeps each table row on one text line, which the row patterns of the tolerance test
    // rely on. The "-" argument sends the text to standard output, where tool reads it.
    QString pdfText(const QString &file) { return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}); }
    QString pdfText() { return pdfText(pdf()); }

    QString previousFolder;
    // The screens' tables, built on the fixture's store and opened in SetUp. The report reads
    // through its own context and the maker reads the store directly, so these only supply the
    // current rows and pending edits.
    store::Table settings{db, store::settingsTable()};
    store::Table clients{db, store::clientTable()};
    store::Table visits{db, store::visitTable()};
    test::RecordedMessages messages;
    QList<QUrl> opened;      // what the system was asked to open
    bool openAnswer = true;  // whether a program of the system took it
    // Null until report() is first called, and reset in TearDown.
    std::unique_ptr<VisitReport> visitReport;
};

TEST_F(ReportTest, TheFileIsOneLandscapeA4PageWithEmbeddedFontsTwoPicturesAndEveryText)
{
    // Only channels 1 and 2 have flows.
    addClientWithVisit({120, 118, 0, 0, 0, 0}, {131, 130, 0, 0, 0, 0});
    setWorkshop(kPrivat);
    // No Data folder yet in the working folder: the report makes it.
    ASSERT_FALSE(QDir(tmp.filePath(QStringLiteral("Data"))).exists());
    // Also proves the Data folder is created on demand before Report.pdf is written into it.
    pressReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    ASSERT_TRUE(QFile::exists(pdf()));

    // 842 x 595 points is A4 turned on its side: 297 mm x 72 / 25.4 ≈ 841.9 and 210 mm gives ≈
    // 595.3.
    const QString info = tool(QStringLiteral("pdfinfo"), {pdf()});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1.6")))) << info.toStdString();

    // Every font is embedded (the column "emb" of each font line says yes).
    const QStringList fonts = tool(QStringLiteral("pdffonts"), {pdf()}).split('\n', Qt::SkipEmptyParts).mid(2);
    // mid(2) drops pdffonts' two header lines, so an empty list would mean the file names no font
    // at all.
    ASSERT_FALSE(fonts.isEmpty());
    // Columns from the right are object and generation numbers, then uni, sub and emb. The "yes"
    // matched first is therefore the emb column.
    for (const QString &line : fonts)
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"))))
            << line.toStdString();

    // The two charts, stored at their own 400 x 250 pixels.
    const QStringList images = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf()})
                                   .split('\n', Qt::SkipEmptyParts)
                                   .mid(2);
    // After pdfimages' two header lines there must be exactly two image rows. Each is 400 x 250
    // pixels, rgb with 3 components at 8 bits, and jpeg-encoded.
    ASSERT_EQ(images.size(), 2) << images.join('\n').toStdString();
    for (const QString &line : images)
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("image\\s+400\\s+250\\s+rgb\\s+3\\s+8\\s+jpeg"))))
            << line.toStdString();

    // Each client, visit, workshop and fixed template text must appear in the extracted text. The
    // visit date is expected in day.month.year form.
    const QString text = pdfText();
    for (const QString &expected :
         {QStringLiteral("А123ВС 69"), QStringLiteral("Лада Веста 1.6"), QStringLiteral("Пробег"),
          QStringLiteral("152340"), QStringLiteral("Автосервис \"Форсаж\""), QStringLiteral("г. Тверь, ул. Заводская, 7"),
          QStringLiteral("+7 900 123-45-67"), QStringLiteral("Bosch 0280"),
          QStringLiteral("09.03.2026"),
          QStringLiteral("Чистка форсунок, замена фильтров"), QStringLiteral("Графики тока"),
          QStringLiteral("Расход до и после чистки, ml")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The date in the program's language (Russian), whatever the system's;
    // the date alone, never the time of day.
    EXPECT_FALSE(text.contains(QStringLiteral("14:35"))) << text.toStdString();
}

TEST_F(ReportTest, TheInjectorsStandJudgedUnderTheFlowChartByTheStoredToleranceOnTheOnePage)
{
    // The workshop allows 8 % from the mean flow: channel 2 (-7 %) is within
    // it, as it would not be by the default 5 %; channel 3 (+12 %) is out;
    // channels 5 and 6 were not measured.
    store::writeWorkshopSettings(db, {{QStringLiteral("flow_deviation_pct"), QStringLiteral("8")}});
    // Flows of 0 are left out of the mean. The mean is then (100 + 93 + 112 + 95) / 4 = 100, which
    // makes the deviations 0, -7, +12 and -5 %. If the zeros were counted, the mean would be about
    // 66.7 and no row below would match.
    addClientWithVisit({100, 93, 112, 95, 0, 0}, {0, 0, 0, 0, 0, 0}, QStringLiteral("Комментарий"));
    pressReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();

    const QString info = tool(QStringLiteral("pdfinfo"), {pdf()});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QString text = pdfText();
    // MultilineOption makes ^ and $ match at each line break of the layout text, so every pattern
    // has to fit inside one printed row.
    const auto line = [&](const QString &pattern) {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
    };
    // The header fixes the column order that the row patterns below assume.
    EXPECT_TRUE(line(QStringLiteral("Ch\\s+Before, ml\\s+Dev. before, %.*Verdict"))) << text.toStdString();
    // Channel by channel, in the table's own row: flow, its deviation, the verdict.
    EXPECT_TRUE(line(QStringLiteral("(^|\\s\\s)\\s*2\\s+93\\s+-7\\.0\\s+within$"))) << text.toStdString();
    // The row may start a line or follow two spaces. Layout output can put other page text to the
    // row's left on the same line.
    EXPECT_TRUE(line(QStringLiteral("(^|\\s\\s)\\s*3\\s+112\\s+\\+12\\.0\\s+out of tolerance$"))) << text.toStdString();
    EXPECT_TRUE(line(QStringLiteral("(^|\\s\\s)\\s*4\\s+95\\s+-5\\.0\\s+within$"))) << text.toStdString();
    // Channels 5 and 6 have no before flow, so their rows carry no numbers, only the verdict text.
    for (int c = 5; c <= 6; ++c)
        EXPECT_TRUE(line(QStringLiteral("(^|\\s\\s)\\s*%1\\s+not measured$").arg(c))) << c << text.toStdString();
    // The stated tolerance is the stored 8, not the default.
    EXPECT_TRUE(text.contains(QStringLiteral("flow ±8 % of the mean"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Комментарий")));
}

TEST_F(ReportTest, AVisitsReportHoldsThatVisitsDataWhateverClientTheScreensShow)
{
    addClientWithVisit({120, 0, 0, 0, 0, 0}, {130, 0, 0, 0, 0, 0}, QStringLiteral("Чистка ультразвуком"));
    // The visit's key is taken while it is still current, before another client takes the screens.
    const qint64 visit = visits.recordKey();
    // Another client with a visit of its own is current on the screens.
    clients.insert();
    clients.setString(store::clients::NrAvto, QStringLiteral("В777ОР 77"));
    clients.setString(store::clients::Car, QStringLiteral("Kia Rio"));
    clients.post();
    visits.insert();
    visits.setInteger(store::visits::Nr, clients.asInteger(store::clients::Nr));
    visits.setDateTime(store::visits::Date, QDateTime(QDate(2025, 11, 2), QTime(9, 0)));
    visits.setString(store::visits::Odometr, QStringLiteral("99000"));
    visits.setString(store::visits::Comment, QStringLiteral("Замена уплотнений"));
    visits.post();
    // From here the second client and its visit are current. Their positions are saved to prove
    // the maker leaves them alone.
    selectClientVisits(clients, visits);
    const int clientAt = clients.recNo();
    const qint64 visitAt = visits.recordKey();

    // The maker works from the store alone and finds the visit by its key, not by the screens'
    // cursors.
    report::ReportMaker maker(db);
    const QString file = tmp.filePath(QStringLiteral("visit.pdf"));
    // The page is saved to a file of the test's own, away from Data/Report.pdf.
    report::savePdf(report::ReportMaker::pdf(maker.page(visit)), file);
    const QString text = pdfText(file);
    for (const QString &expected :
         {QStringLiteral("А123ВС 69"), QStringLiteral("Лада Веста 1.6"), QStringLiteral("152340"),
          QStringLiteral("09.03.2026"), QStringLiteral("Чистка ультразвуком")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // None of the current client's or visit's values may appear in the report of the other visit.
    for (const QString &other : {QStringLiteral("В777ОР 77"), QStringLiteral("Kia Rio"), QStringLiteral("99000"),
                                 QStringLiteral("02.11.2025"),
                                 QStringLiteral("Замена уплотнений")})
        EXPECT_FALSE(text.contains(other)) << other.toStdString() << "\n" << text.toStdString();
    // Its curves and flows, too.
    report::ReportCharts &charts = maker.charts();
    // The charts hold the reported visit's 200-point curve. Only its one nonzero before flow, 120,
    // becomes a bar.
    EXPECT_EQ(charts.curvesChart().series().first()->count(), 200);
    ASSERT_EQ(charts.flowsBefore().count(), 1);
    EXPECT_EQ(charts.flowsBefore().value(0), 120);
    // The screens' tables stayed where they were.
    EXPECT_EQ(clients.recNo(), clientAt);
    EXPECT_EQ(visits.recordKey(), visitAt);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("В777ОР 77"));

    // Its curves alone, as a picture of the size asked for.
    charts.curvesImage({}, {}); // emptied, so that the count below is the picture's
    // curvesImage refills the chart from the store for that visit. Its count being back at 200
    // after the emptying proves the refill.
    const QImage picture = maker.curvesImage(visit, QSize(1000, 600));
    EXPECT_EQ(picture.size(), QSize(1000, 600));
    EXPECT_EQ(charts.curvesChart().series().first()->count(), 200);

    // A visit no longer stored is refused rather than reported empty.
    EXPECT_THROW(maker.page(visit + 1000), std::exception);
    // A key far past the two stored visits, which must throw for the page and for the picture
    // alike.
    EXPECT_THROW(maker.curvesImage(visit + 1000, QSize(1000, 600)), std::exception);
}

TEST_F(ReportTest, TheCurvesTakeTheColoursOfTheSettingsRowAsTheyAreStoredNow)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    // Colours are stored as integers with red in the lowest byte. 0x0000FF therefore reads as red
    // and 0xFF0000 as blue, while 0x00AA00 is green either way.
    settings.edit();
    settings.setInteger(store::settings::color(1), 0x0000FF); // red in the lowest byte
    settings.setInteger(store::settings::color(6), 0xFF0000); // blue in the highest
    settings.setInteger(store::settings::ColorEt, 0x00AA00);
    settings.post();
    // The content is read from the store after the post, so it shows the row as stored now.
    const report::ReportContent content = report::readReportContent(db, visits.recordKey());
    EXPECT_EQ(content.colours.channel[0], QColor(255, 0, 0));
    EXPECT_EQ(content.colours.channel[5], QColor(0, 0, 255));
    EXPECT_EQ(content.colours.etalon, QColor(0, 0xAA, 0));
    pressReport();
    // Series 0 to 5 are the six channels and series 6 is the etalon curve.
    const QVector<ChartSeries *> &lines = report().maker().charts().curvesChart().series();
    EXPECT_EQ(lines[0]->color(), QColor(255, 0, 0));
    EXPECT_EQ(lines[6]->color(), QColor(0, 0xAA, 0));
}

// Where a word lands on the page, in points from the paper's top-left corner.
QRectF wordBox(const QString &bboxHtml, const QString &word)
{
    // pdftotext -bbox writes each word as a word element with its box in points from the page's
    // top-left corner. The word is escaped so dots or an ellipsis match literally. The first match
    // wins, and no match yields a null rectangle, which callers test with isNull.
    const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                               "yMax=\"([\\d.]+)\">%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const auto m = re.match(bboxHtml);
    if (!m.hasMatch())
        return {};
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

TEST_F(ReportTest, TextsStandAtTheirPlacesAndTheWorkshopDetailsAreCutAtTheirFrame)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    QStringList lines;
    // Twelve lines, far more than the workshop frame holds.
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Строка%1").arg(i);
    setWorkshop(lines.join(QStringLiteral("\r\n")));
    pressReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();

    // Word boxes instead of plain text, to check positions.
    const QString boxes = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf(), QStringLiteral("-")});
    // 10 mm of margin, then template units of 1/96 inch: 0.75 pt each.
    const auto at = [](double units) { return 10 / 25.4 * 72 + units * 0.75; };
    const struct {
        const char *word;
        double left, top; // the frame's corner in template units
    } placed[] = {
        {"Пробег", 294.00, 12.00},
        {"152340", 350.00, 13.00},
        {"Строка1", 721.24, 11.68},
        {"Графики", 2.00, 111.00},
        {"Расход", 581.00, 113.00},
        {"Bosch", 9.00, 37.00},
    };
    // The left edge may differ from the frame's by 1.5 pt. The top may sit up to 0.5 pt above or 4
    // pt below it.
    for (const auto &p : placed) {
        SCOPED_TRACE(p.word);
        const QRectF box = wordBox(boxes, QString::fromUtf8(p.word));
        ASSERT_FALSE(box.isNull());
        EXPECT_NEAR(box.left(), at(p.left), 1.5);
        // The line's top is the frame's top; the word's box starts a little lower.
        EXPECT_GE(box.top(), at(p.top) - 0.5);
        EXPECT_LE(box.top(), at(p.top) + 4);
    }
    // The frame of 84.9 units holds five lines of 10 pt: the fifth ends in
    // an ellipsis, the ones below it, which would be cut, are not in the file.
    EXPECT_FALSE(wordBox(boxes, QStringLiteral("Строка5…")).isNull()) << boxes.toStdString();
    // The frame is 84.9 × 0.75 ≈ 63.7 pt tall. No line from the sixth on may reach the file at
    // all, not even clipped.
    for (int i = 6; i <= 12; ++i)
        EXPECT_TRUE(wordBox(boxes, QStringLiteral("Строка%1").arg(i)).isNull()) << i;
}

TEST_F(ReportTest, ATextTooLongForItsFrameEndsInAnEllipsisOnItsLastWholeLine)
{
    // A one-line frame, and a comment of more than 100k characters that
    // must not hold the report up.
    QString comment;
    // About 120,000 characters of a repeated sentence.
    while (comment.size() < 120000)
        comment += QStringLiteral("Чистка форсунок ультразвуком. ");
    // This word appears only at the very end, so its absence proves the text was cut.
    comment += QStringLiteral("Конец");
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, comment);
    clients.edit();
    // A car name too long for its one-line frame, whose last word must be dropped.
    clients.setString(store::clients::Car, QStringLiteral("Лада Веста Кросс Максимум"));
    clients.post();
    QElapsedTimer made;
    made.start();
    pressReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    // The whole report has to take under 5 seconds despite the long comment.
    EXPECT_LT(made.elapsed(), 5000);
    // Keeping the file under 400,000 bytes shows that the text beyond the frame is not written in.
    EXPECT_LT(QFileInfo(pdf()).size(), 400000);

    const QString boxes = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf(), QStringLiteral("-")});
    const auto at = [](double units) { return 10 / 25.4 * 72 + units * 0.75; };
    // Each place is given as left, top, width and height in template units. The Car frame is
    // 147.49 wide and 18.90 high, one line.
    const struct {
        const char *frame;
        const char *last; // the text's last word, which does not fit
        QRectF place;     // the frame, in template units
    } frames[] = {
        {"Car", "Максимум", {111.24, 12.05, 147.49, 18.90}},
        {"Comment", "Конец", {4.00, 517.00, 977.49, 161.90}},
    };
    // The same word element as in wordBox, also capturing the word's text as group 5.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                 "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const auto &f : frames) {
        SCOPED_TRACE(f.frame);
        EXPECT_TRUE(wordBox(boxes, QString::fromUtf8(f.last)).isNull());
        // Every word of the frame lies inside it, glyphs whole; the last one
        // drawn ends in the ellipsis.
        const QRectF frame(QPointF(at(f.place.left()), at(f.place.top())),
                           QPointF(at(f.place.right()), at(f.place.bottom())));
        QString lastWord;
        QPointF lastAt;
        int words = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const auto m = it.next();
            const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            // Only words whose top-left corner lies in the frame, grown by 1 pt on each side,
            // belong to it. Text elsewhere on the page is skipped.
            if (!frame.adjusted(-1, -1, 1, 1).contains(box.topLeft()))
                continue;
            ++words;
            // No word may end more than 0.5 pt below the frame, so no glyph is cut in half.
            EXPECT_LE(box.bottom(), frame.bottom() + 0.5) << m.captured(5).toStdString();
            // The last word drawn is the one lowest on the page, with a tie broken by the one
            // further right. lastAt starts at (0, 0), so the first word always replaces it.
            if (box.bottom() > lastAt.y() || (box.bottom() == lastAt.y() && box.right() > lastAt.x())) {
                lastAt = box.bottomRight();
                lastWord = m.captured(5);
            }
        }
        // More than one word, so the frame really holds text.
        EXPECT_GT(words, 1);
        // U+2026 is the ellipsis character.
        EXPECT_TRUE(lastWord.endsWith(QChar(0x2026))) << lastWord.toStdString();
    }
}

TEST_F(ReportTest, ASecondRunReplacesTheFileAndOnlyTheMailsRunSkipsThePreview)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, QStringLiteral("Первый"));
    setWorkshop(kPrivat);

    // As the mail runs it: a fresh file, no preview, and its bytes.
    const QByteArray mailed = mailReport();
    // The mail's run makes no preview.
    EXPECT_EQ(report().preview(), nullptr);
    EXPECT_TRUE(pdfText().contains(QStringLiteral("Первый")));
    QFile written(pdf());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes handed to the mail are exactly the file on disk.
    EXPECT_EQ(written.readAll(), mailed);

    // The comment changes; the next press previews the new page and rewrites the file.
    visits.edit();
    visits.setString(store::visits::Comment, QStringLiteral("Второй"));
    visits.post();
    // The comment is posted before this press, so the file must change.
    pressReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    ReportPreview *preview = report().preview();
    ASSERT_NE(preview, nullptr);
    // The preview is shown modeless at a fixed zoom of 1.0 and holds the single page.
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->PreviewReport->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(preview->PreviewReport->zoomFactor(), 1.0);
    EXPECT_EQ(preview->PreviewReport->pageCount(), 1);
    // The preview shows the page just made, not the one from the mail's run.
    EXPECT_EQ(preview->page().find(QStringLiteral("Comment"))->text, QStringLiteral("Второй"));

    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Второй")));
    EXPECT_FALSE(text.contains(QStringLiteral("Первый")));
    // Nothing but the one file is left behind.
    EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Report.pdf")}));

    // A third press reuses the open preview.
    pressReport();
    // The window stays open between presses and is reused, not made again.
    EXPECT_EQ(report().preview(), preview);
}

TEST_F(ReportTest, ThePreviewProposesToSaveUnderTheNumberAndDateAndEscClosesIt)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    pressReport();
    ReportPreview *preview = report().preview();
    ASSERT_NE(preview, nullptr);
    QString proposed;
    const QString saved = tmp.filePath(QStringLiteral("copy.pdf"));
    // The hook stands in for the file dialog. It records the name offered and returns where to
    // save.
    preview->chooseSaveFile = [&](QWidget *, const QString &file) {
        proposed = file;
        return saved;
    };
    preview->ActionSavePdf->trigger();
    // The offered name is the car number, a space, then the visit date.
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("А123ВС 69 09.03.2026.pdf"));
    EXPECT_TRUE(pdfText(saved).contains(QStringLiteral("А123ВС 69")));

    ASSERT_TRUE(preview->isVisible());
    // Escape on the preview widget hides the whole window.
    QTest::keyClick(preview->PreviewReport, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    // The next press shows it again.
    pressReport();
    // The same report object shows its hidden preview again.
    EXPECT_TRUE(report().preview()->isVisible());
}

TEST(ReportPreview, TheProposedNameIsSafeForFiles)
{
    // Each character that is forbidden in Windows file names becomes _, and so do tabs and line
    // breaks. Leading and trailing spaces and dots are trimmed. An empty number leaves the date
    // alone, and nothing usable at all gives Report.pdf.
    const struct {
        const char *number, *date, *name;
    } cases[] = {
        {"А123ВС 69", "09.03.2026", "А123ВС 69 09.03.2026.pdf"},
        {"A/1\\2:3*4?5\"6<7>8|9", "09.03.2026", "A_1_2_3_4_5_6_7_8_9 09.03.2026.pdf"},
        {"  ..X1.  ", "09.03.2026", "X1 09.03.2026.pdf"},
        {"\tA\nB", "09.03.2026", "A_B 09.03.2026.pdf"},
        {"", "09.03.2026", "09.03.2026.pdf"},
        {"..", "", "Report.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(report::proposedFileName(QString::fromUtf8(c.number), QString::fromUtf8(c.date)),
                  QString::fromUtf8(c.name))
            << c.number;
}

TEST_F(ReportTest, WhatWasTypedIntoTheCurrentClientAndVisitIsPostedAndReported)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, QStringLiteral("Первый"));
    // Typed, not yet posted, as the grid and the memo leave them.
    clients.edit();
    // Set but not posted, so the report itself has to post it before reading the store.
    clients.setString(store::clients::Car, QStringLiteral("Kia Rio"));
    visits.edit();
    visits.setString(store::visits::Comment, QStringLiteral("Набрано"));
    // The press posts both pending rows, then reports from the store.
    pressReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    EXPECT_EQ(clients.state(), store::TableState::Browse);
    EXPECT_EQ(visits.state(), store::TableState::Browse);
    // The page holds the typed values, which means they reached the store before the maker read
    // it.
    EXPECT_EQ(report().page().find(QStringLiteral("Car"))->text, QStringLiteral("Kia Rio"));
    EXPECT_EQ(report().page().find(QStringLiteral("Comment"))->text, QStringLiteral("Набрано"));

    // A post the store refuses stops the report there: nothing is written.
    QFile::remove(pdf());
    // A new client with a car number already used. The store refuses that post.
    clients.insert();
    clients.setString(store::clients::NrAvto, QStringLiteral("А123ВС 69")); // used already
    // The refused post gives one error and leaves the row in Insert. The report stops before
    // writing any file.
    pressReport();
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(clients.state(), store::TableState::Insert);
    EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_F(ReportTest, AFileThatCannotBeWrittenGivesAnErrorNamingIt)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    const QString data = tmp.filePath(QStringLiteral("Data"));
    // Each case blocks the writing of Report.pdf in a different way. In one the Data folder cannot
    // be made, in the other the file's own path is taken by a folder.
    const struct {
        const char *what;
        std::function<void()> block;
    } cases[] = {
        {"Data is a file", [&] { QFile f(data); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }},
        {"Report.pdf is a folder", [&] { ASSERT_TRUE(QDir().mkpath(pdf())); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Data is cleared both as a file and as a folder, so each case starts from nothing
        // whatever the last one left.
        QFile::remove(data);
        QDir(data).removeRecursively();
        c.block();
        messages.errors.clear();
        // A failed write gives empty mail bytes and exactly one error. That error names the file
        // in the platform's own separators.
        EXPECT_TRUE(mailReport().isEmpty());
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors[0].contains(QDir::toNativeSeparators(pdf()))) << messages.errors[0].toStdString();
    }
}

TEST_F(ReportTest, NoFlowsGiveAChartWithAxesAndNoBarsAndNoVisitGivesEmptyVisitTexts)
{
    // All flows are zero, so there are no bars at all.
    addClientWithVisit({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    setWorkshop(kPrivat);
    // The mail path builds the page and the charts without a preview.
    mailReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    report::ReportCharts &charts = report().maker().charts();
    EXPECT_EQ(charts.flowsBefore().count(), 0);
    EXPECT_EQ(charts.flowsAfter().count(), 0);
    // Picture2 is the flows chart, stored at 400 x 250 like the curves chart.
    const QImage bars = report().page().find(QStringLiteral("Picture2"))->picture;
    ASSERT_EQ(bars.size(), QSize(400, 250));
    // Bar colours only in the legend's samples above the plot.
    const QRect plot = charts.flowsChart().plotRect();
    // Pixels are counted over the whole image. Axis pixels are dark grey (64, 64, 64). Bar pixels
    // are pure blue or (0, 128, 0) green, and are counted only from the plot's top down, because
    // the legend samples above the plot use those colours.
    int axis = 0, barColour = 0;
    for (int y = 0; y < bars.height(); ++y)
        for (int x = 0; x < bars.width(); ++x) {
            const QColor c = bars.pixelColor(x, y);
            axis += c == QColor(64, 64, 64);
            barColour += y >= plot.top() && (c == QColor(0, 0, 255) || c == QColor(0, 128, 0));
        }
    // More than one image width of axis pixels, so the axes were drawn.
    EXPECT_GT(axis, 400);
    EXPECT_EQ(barColour, 0);

    // The maker, asked for a client of its own without visits: the visit's
    // texts are empty, the client's are there, and the curves are gone.
    clients.insert();
    clients.setString(store::clients::NrAvto, QStringLiteral("В777ОР 77"));
    clients.post();
    // Visit key 0 with the new client's key asks for that client with no visit.
    const report::ReportPage page = report().maker().page(0, clients.recordKey());
    EXPECT_EQ(page.find(QStringLiteral("NrAvto"))->text, QStringLiteral("В777ОР 77"));
    for (const char *name : {"Date", "Odometr", "Comment"})
        EXPECT_EQ(page.find(QString::fromLatin1(name))->text, QString()) << name;
    // The curves chart is emptied rather than left holding the earlier visit's curve.
    EXPECT_EQ(charts.curvesChart().series().first()->count(), 0);
}

TEST_F(ReportTest, AClientWithoutVisitsGetsNoReportNoPreviewAndNoMail)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, QStringLiteral("Прежний отчёт"));
    // An earlier report is written first, so the test can show it is left untouched.
    mailReport();
    QFile before(pdf());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray earlier = before.readAll();
    before.close();
    clients.insert();
    clients.setString(store::clients::NrAvto, QStringLiteral("В777ОР 77"));
    clients.setString(store::clients::Email, QStringLiteral("other@brx.test"));
    clients.post();
    // The new client has no visit, so the visit table is empty.
    selectClientVisits(clients, visits);
    ASSERT_TRUE(visits.isEmpty());

    const QString noVisit = report::noVisitToReport();
    EXPECT_FALSE(noVisit.isEmpty());
    // The button: our message, no preview, the earlier file untouched.
    pressReport();
    // The button gives exactly one info message and no error.
    EXPECT_EQ(messages.infos, QStringList{noVisit});
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('|').toStdString();
    EXPECT_EQ(report().preview(), nullptr);
    // The file from the earlier visit still has its bytes.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), earlier);
    before.close();
    // The mail: the same message, before it asks anything; nothing is sent or written.
    messages.infos.clear();
    NotedTransport transport;
    // The mail stops before asking any question or sending anything.
    EXPECT_FALSE(mailer(transport)->mailReport());
    EXPECT_EQ(messages.infos, QStringList{noVisit});
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(transport.sent.isEmpty());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), earlier);
    // Whatever asks the report for the mail is refused the same way.
    EXPECT_TRUE(mailReport().isEmpty());
    // A direct request for the mail's bytes gets the same text, reported as an error.
    EXPECT_EQ(messages.errors, QStringList{noVisit});
}

TEST_F(ReportTest, EachReportIsKeptAsItsVisitsFileWhichTheNextReportOfTheVisitReplaces)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, QStringLiteral("Первый"));
    // The kept name is the car number, then the visit's date and time, both with dashes.
    const char *const first = "А123ВС 69 2026-03-09 14-35-12.pdf";
    pressReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    // The press keeps exactly one copy, identical to Report.pdf.
    EXPECT_EQ(keptFiles(), QStringList{QString::fromUtf8(first)});
    EXPECT_EQ(contents(kept(first)), contents(pdf()));

    // The mail's report of the same visit replaces its file.
    visits.edit();
    visits.setString(store::visits::Comment, QStringLiteral("Второй"));
    visits.post();
    // The mail's report of the same visit overwrites that visit's kept copy instead of adding one.
    const QByteArray mailed = mailReport();
    EXPECT_EQ(keptFiles(), QStringList{QString::fromUtf8(first)});
    EXPECT_EQ(contents(kept(first)), mailed);
    EXPECT_TRUE(pdfText(kept(first)).contains(QStringLiteral("Второй")));

    // Another visit of the car is kept beside it; Report.pdf is the last one.
    visits.insert();
    // A visit 30 days later at the same time of day gets a name of its own.
    visits.setInteger(store::visits::Nr, clients.asInteger(store::clients::Nr));
    visits.setDateTime(store::visits::Date, kVisitDate.addDays(30));
    visits.setString(store::visits::Comment, QStringLiteral("Третий"));
    visits.post();
    pressReport();
    const char *const second = "А123ВС 69 2026-04-08 14-35-12.pdf";
    // Both copies are listed in name order. The first one still holds the earlier comment.
    EXPECT_EQ(keptFiles(), QStringList({QString::fromUtf8(first), QString::fromUtf8(second)}));
    EXPECT_EQ(contents(kept(second)), contents(pdf()));
    EXPECT_TRUE(pdfText(kept(first)).contains(QStringLiteral("Второй")));
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
}

TEST_F(ReportTest, AKeptCopyThatCannotBeWrittenIsSaidAndReportPdfAndTheMailGoOn)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    const QString folder = tmp.filePath(QStringLiteral("Data/Reports"));
    const QString visitFile = kept("А123ВС 69 2026-03-09 14-35-12.pdf");
    const struct {
        const char *what;
        std::function<void()> block;
        // Each case blocks only the kept copy: the Reports folder is a file, or the visit's file
        // is a folder. named is the path the warning must quote.
        QString named; // what the message names
    } cases[] = {
        {"Reports is a file", [&] { QFile f(folder); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }, folder},
        {"the visit's file is a folder", [&] { ASSERT_TRUE(QDir().mkpath(visitFile)); }, visitFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds an empty Data folder before placing its obstacle.
        QDir(tmp.filePath(QStringLiteral("Data"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("Data"))));
        c.block();
        messages.warnings.clear();
        pressReport();
        // The failed copy gives one warning, not an error. It names the blocked path and says
        // Report.pdf was written. The preview still opens.
        ASSERT_EQ(messages.warnings.size(), 1);
        EXPECT_TRUE(messages.warnings[0].contains(QDir::toNativeSeparators(c.named))) << messages.warnings[0].toStdString();
        EXPECT_TRUE(messages.warnings[0].contains(QStringLiteral("Report.pdf was written"))) << messages.warnings[0].toStdString();
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('|').toStdString();
        EXPECT_TRUE(pdfText().contains(QStringLiteral("А123ВС 69")));
        ASSERT_NE(report().preview(), nullptr);
        EXPECT_TRUE(report().preview()->isVisible());

        // The mail is made and sent all the same, with the same word.
        QFile::remove(pdf());
        NotedTransport transport;
        // The mail still goes out with the freshly written Report.pdf. Its run adds one more
        // warning, for two in all.
        EXPECT_TRUE(mailer(transport)->mailReport()) << messages.all().join('|').toStdString();
        ASSERT_EQ(transport.sent.size(), 1);
        EXPECT_EQ(transport.sent[0].attachment->data, contents(pdf()));
        EXPECT_EQ(messages.warnings.size(), 2);
    }
}

TEST_F(ReportTest, TheMailAttachesTheReportItMadeNotAFileAnotherActionReplacedMeanwhile)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, QStringLiteral("Визит клиента"));
    // While the mail goes out, another report replaces both files.
    struct Replacing : NotedTransport {
        // Files overwritten during send, to play another report replacing them while the mail goes
        // out.
        QStringList files;
        // Both files are overwritten before the message is recorded. The attachment must already
        // be in memory by then.
        void send(const MailAccount &a, const MailMessage &m) override
        {
            for (const QString &file : files) {
                QFile f(file);
                if (f.open(QIODevice::WriteOnly))
                    f.write("%PDF-1.4 another report");
            }
            NotedTransport::send(a, m);
        }
    } transport;
    transport.files = {pdf(), kept("А123ВС 69 2026-03-09 14-35-12.pdf")};
    ASSERT_TRUE(mailer(transport)->mailReport()) << messages.all().join('|').toStdString();
    ASSERT_EQ(transport.sent.size(), 1);
    // The attachment bytes as handed to send, taken before the files were overwritten.
    const QByteArray attached = transport.sent[0].attachment->data;
    EXPECT_EQ(contents(pdf()), QByteArray("%PDF-1.4 another report"));
    EXPECT_NE(attached, contents(pdf()));
    // The attachment is written to a file of its own so pdftotext can read it. It must still hold
    // this visit's comment.
    const QString copy = tmp.filePath(QStringLiteral("attached.pdf"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(attached);
    out.close();
    EXPECT_TRUE(pdfText(copy).contains(QStringLiteral("Визит клиента")));
}

TEST_F(ReportTest, TheCurrentVisitsKeptReportAndTheFolderOpenInTheSystemsPrograms)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    const QString file = kept("А123ВС 69 2026-03-09 14-35-12.pdf");
    const QString folder = tmp.filePath(QStringLiteral("Data/Reports"));

    // Nothing kept yet: said, nothing opened. The folder is made to be opened.
    report().openKeptReport();
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos[0].contains(QStringLiteral("Report"))) << messages.infos[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // The folder is created if missing and handed to the system as a local-file URL.
    report().openReportsFolder();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // The press keeps the visit's copy, which is what openKeptReport then opens.
    pressReport();
    opened.clear();
    report().openKeptReport();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(file)});

    // No program took it: said, naming the file.
    openAnswer = false;
    report().openKeptReport();
    ASSERT_EQ(messages.warnings.size(), 1);
    EXPECT_TRUE(messages.warnings[0].contains(QDir::toNativeSeparators(file))) << messages.warnings[0].toStdString();

    // A client without visits has no kept report to open.
    clients.insert();
    clients.setString(store::clients::NrAvto, QStringLiteral("В777ОР 77"));
    clients.post();
    selectClientVisits(clients, visits);
    messages.infos.clear();
    opened.clear();
    // A client without visits gets the same no-visit message and nothing is opened.
    report().openKeptReport();
    EXPECT_EQ(messages.infos, QStringList{report::noVisitToReport()});
    EXPECT_TRUE(opened.isEmpty());
}

TEST(ReportPage, PicturesKeepTheirAspectAnchoredAtTheTopLeftOfTheirFrame)
{
    // The page as the stored template gives it, before any visit's data is filled in.
    const report::ReportPage page = report::visitReportTemplate();
    const struct {
        const char *frame;
        QSizeF picture;
        QRectF drawn;
    } cases[] = {
        // The charts' 400 x 250 fill their frames' width.
        {"Picture1", {400, 250}, {3.96, 137.96, 546.06, 341.2875}},
        {"Picture2", {400, 250}, {581.00, 136.00, 447.49, 279.68125}},
        // A tall picture fills the height and keeps to the left.
        {"Picture2", {100, 400}, {581.00, 136.00, 84.225, 336.90}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        const QRectF r = report::pictureRect(page.find(QString::fromLatin1(c.frame))->frame, c.picture);
        EXPECT_NEAR(r.left(), c.drawn.left(), 1e-9);
        EXPECT_NEAR(r.top(), c.drawn.top(), 1e-9);
        EXPECT_NEAR(r.width(), c.drawn.width(), 1e-6);
        EXPECT_NEAR(r.height(), c.drawn.height(), 1e-6);
    }
    // The stored template: placeholders, fixed texts, empty pictures.
    EXPECT_EQ(page.find(QStringLiteral("Privat"))->text, QStringLiteral("Privat"));
    EXPECT_EQ(page.find(QStringLiteral("Memo1"))->text, QStringLiteral("Пробег"));
    EXPECT_TRUE(page.find(QStringLiteral("Picture1"))->picture.isNull());
    // 842 x 595 points in landscape, the same page pdfinfo reports.
    EXPECT_EQ(page.layout.fullRectPoints().size(), QSize(842, 595));
    EXPECT_EQ(page.layout.orientation(), QPageLayout::Landscape);
}

TEST_F(ReportTest, TheMailAttachesTheReportItWroteWithoutPreview)
{
    addClientWithVisit({100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    // The workshop's address from settings ends the mail subject.
    setWorkshop(kPrivat, QStringLiteral("forsazh@workshop.test"));
    NotedTransport transport;
    ASSERT_TRUE(mailer(transport)->mailReport()) << messages.all().join('|').toStdString();
    ASSERT_EQ(transport.sent.size(), 1);
    const MailMessage &sent = transport.sent[0];
    // The mail goes to the client's stored email only.
    EXPECT_EQ(sent.to, QStringList({QStringLiteral("client@brx.test")}));
    EXPECT_EQ(sent.subject, QStringLiteral("\"BrovoX-Terminal\" report.pdf forsazh@workshop.test"));
    ASSERT_TRUE(sent.attachment.has_value());
    // The attachment is named Report.pdf and holds the bytes of the file just written.
    EXPECT_EQ(sent.attachment->name, QStringLiteral("Report.pdf"));
    QFile written(pdf());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.attachment->data, written.readAll());
    EXPECT_TRUE(pdfText().contains(QStringLiteral("А123ВС 69")));
    // The mail makes no preview, while a later press still makes one.
    EXPECT_EQ(report().preview(), nullptr);
    // The next press of "Report" previews again.
    pressReport();
    EXPECT_NE(report().preview(), nullptr);
}

// The quantisation tables of a JPEG: they tell the quality it was stored at.
QByteArray quantisation(const QByteArray &jpeg)
{
    QByteArray tables;
    // Starts past the 2-byte start-of-image marker. Each segment is a marker byte pair, then a
    // big-endian length that counts its own 2 bytes. A segment at 2 with length 67 gives tables
    // from byte 6 for 65 bytes, and the next segment starts at 2 + 2 + 67 = 71.
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        const auto marker = quint8(jpeg[at + 1]);
        const int length = quint8(jpeg[at + 2]) * 256 + quint8(jpeg[at + 3]);
        // 0xDB marks a quantisation table segment.
        if (marker == 0xDB)
            tables += jpeg.mid(at + 4, length - 2);
        // 0xDA starts the scan, after which compressed data follows without segment lengths, so
        // the walk stops.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return tables;
}

QByteArray jpegOf(const QImage &image, int quality)
{
    // Encodes the image as JPEG in memory at the given quality.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Every object the cross-reference table lists starts where it says.
void expectTableRight(const QByteArray &pdf)
{
    // startxref is followed by the cross-reference table's byte offset on the next line. The 10
    // skipped bytes are "startxref\n" itself.
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    ASSERT_GT(startxref, 0);
    const qsizetype xref = pdf.mid(startxref + 10, pdf.indexOf('\n', startxref + 10) - startxref - 10).trimmed().toLongLong();
    // The table must be one section starting at object 0: "xref\n0 " is 7 bytes.
    ASSERT_EQ(pdf.mid(xref, 7), QByteArray("xref\n0 "));
    // The count is read from after "xref\n0 " up to the end of that line.
    const qsizetype countEnd = pdf.indexOf('\n', xref + 5);
    const int count = pdf.mid(xref + 7, countEnd - xref - 7).trimmed().toInt();
    // A report file has more than ten objects, so a small count means the table was misread.
    ASSERT_GT(count, 10);
    for (int i = 1; i < count; ++i) {
        // Each entry is 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, the n
        // or f flag at index 17, and a 2-byte end of line. Entry 0, the head of the free list, is
        // skipped.
        const QByteArray entry = pdf.mid(countEnd + 1 + qsizetype(i) * 20, 20);
        if (entry.at(17) != 'n')
            continue;
        const qsizetype at = entry.left(10).toLongLong();
        // Each in-use entry's offset must point at "i 0 obj" for its own number i.
        EXPECT_EQ(pdf.mid(at, QByteArray::number(i).size() + 6), QByteArray::number(i) + " 0 obj") << i;
    }
}

TEST_F(ReportTest, PicturesAreStoredAsJpegOfQuality95InAFileWhoseTableStillHolds)
{
    addClientWithVisit({120, 118, 0, 0, 0, 0}, {131, 130, 0, 0, 0, 0});
    // The mail run writes the file without a preview.
    mailReport();
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    QFile file(pdf());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After the JPEG rewriting, every offset in the table still points at its object.
    expectTableRight(file.readAll());

    // -j writes each JPEG-encoded picture out as its own picture-NNN.jpg file.
    tool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf(), tmp.filePath(QStringLiteral("picture"))});
    // Quantisation tables depend on the quality, not on the picture, so an empty 8 x 8 image at 95
    // gives the tables to compare with.
    const QByteArray wanted = quantisation(jpegOf(QImage(8, 8, QImage::Format_RGB32), 95));
    ASSERT_FALSE(wanted.isEmpty());
    for (const char *name : {"picture-000.jpg", "picture-001.jpg"}) {
        QFile picture(tmp.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << name;
        // Both charts carry exactly the tables of quality 95.
        EXPECT_EQ(quantisation(picture.readAll()), wanted) << name;
    }
}

TEST(PdfJpeg, AFileLaidOutOtherwiseIsLeftAsItIs)
{
    // Detail enough that the two qualities differ in size.
    QImage chart(400, 250, QImage::Format_RGB32);
    // Varied pixels, so that encodings at different qualities differ in size.
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            chart.setPixel(x, y, qRgb((x * y) % 256, (x * 7) % 256, (y * 13) % 256));
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawImage(QRectF(0, 0, 4000, 2500), chart);
    }
    // One pixel row short of the file's picture width.
    const QImage other(300, 250, QImage::Format_RGB32);
    const struct {
        const char *what;
        QList<QImage> drawn;
    } cases[] = {
        {"a picture more than the file has", {chart, chart}},
        {"no picture", {}},
        {"a picture of another size", {other}},
    };
    // The file holds one 400 x 250 picture. Any list of drawn pictures that does not match it
    // leaves the bytes unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(report::withJpegQuality(pdf, c.drawn, 95), pdf) << c.what;
    // The matching single picture is re-encoded, and the table still points at every object
    // afterwards.
    const QByteArray done = report::withJpegQuality(pdf, {chart}, 95);
    EXPECT_NE(done, pdf);
    expectTableRight(done);
    // A table of several sections is not one this reads.
    QByteArray split = pdf;
    // The section now claims to start at object 1, which the rewriting refuses to read, so it
    // returns the bytes unchanged.
    split.replace("\nxref\n0 ", "\nxref\n1 ");
    EXPECT_EQ(report::withJpegQuality(split, {chart}, 95), split);
}

} // namespace
