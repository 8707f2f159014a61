#include "clients/ClientPage.h"

#include "clients/ClientSelection.h"
#include "clients/DiagnosisGrid.h"
#include "clients/FlowGrid.h"
#include "clients/VisitCurves.h"
#include "clients/VisitFileNames.h"
#include "scope/ScopeModel.h"
#include "widgets/StringGrid.h"
#include "device/DeviceState.h"
#include "store/Record.h"
#include "store/Table.h"
#include "widgets/DBFind.h"
#include "widgets/DBGrid.h"
#include "widgets/DBMemo.h"
#include "widgets/DBNavigator.h"
#include "widgets/DataSource.h"
#include "widgets/Fonts.h"
#include "widgets/Make.h"
#include "widgets/Messages.h"
#include "widgets/PageLayout.h"

#include <QDir>
#include <QHeaderView>
#include <QBuffer>
#include <QSaveFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <initializer_list>
#include <stdexcept>

namespace brx {

namespace {

// The design places, on a page of the size the design window gives it.
constexpr QSize kDesignPage(1047, 564);
// The client list leaves the strip under it to the visit's diagnosis.
// The find field above the client list.
constexpr QRect kFindClient(0, 3, 420, 24);
constexpr QRect kClients(0, 30, 1044, 159);
constexpr QRect kDiagnosisLabel(0, 195, 250, 95);
constexpr QRect kDiagnosis(260, 193, 784, 130);
constexpr QRect kNavigator1(0, 297, 250, 25);
constexpr QRect kPng(618, 509, 52, 38);
constexpr QRect kExport(675, 509, 90, 38);
constexpr QRect kReport(771, 509, 105, 38);
constexpr QRect kEmail(898, 509, 105, 38);
// Above the report and mail buttons, right of the flow grid's end.
constexpr QRect kKeptReport(771, 465, 105, 38);
constexpr QRect kReportsFolder(898, 465, 105, 38);
constexpr QRect kVisitsLabel(0, 330, 200, 16);
constexpr QRect kVisits(0, 348, 240, 180);
constexpr QRect kNavigator3(0, 532, 250, 25);
constexpr QRect kCommentLabel(262, 330, 200, 16);
constexpr QRect kComment(262, 348, 290, 180);
constexpr QRect kFlowLabel(570, 330, 200, 16);
constexpr QPoint kFlowGrid(570, 348);
// Under the comment, two lines short of the picture and CSV buttons.
constexpr QRect kNoCurves(262, 531, 350, 32);

DBGrid *makeGrid(DataSource &source, QWidget *page, const char *name, QRect geometry,
                 const std::vector<DBGridColumn> &columns)
{
    auto *grid = new DBGrid(source, page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setGeometry(geometry);
    grid->horizontalHeader()->setFont(tahoma(16));
    grid->setColumns(columns);
    return grid;
}

DBNavigator *makeNavigator(DataSource &source, QWidget *page, const char *name, QRect geometry)
{
    auto *navigator = new DBNavigator(source, page);
    navigator->setObjectName(QString::fromLatin1(name));
    navigator->setGeometry(geometry);
    return navigator;
}

QLabel *makeLabel(QWidget *page, const char *name, QRect geometry, const QString &text)
{
    auto *label = makeChild<QLabel>(page, name, geometry);
    label->setText(text);
    return label;
}

} // namespace

ClientPage::ClientPage(QWidget *page, const ClientPageContext &context)
    : QObject(page), m_ctx(context)
{
    setObjectName(QStringLiteral("ClientPage"));
    Messages &messages = *m_ctx.messages;
    DataSourceKl = new DataSource(*m_ctx.clients, messages, this);
    DataSourceKl->setObjectName(QStringLiteral("DataSourceKl"));
    DataSourceData = new DataSource(*m_ctx.visits, messages, this);
    DataSourceData->beforeInsert = [this] { return prepareVisitInsert(); };
    DataSourceData->setObjectName(QStringLiteral("DataSourceData"));

    DBGridKlient = makeGrid(*DataSourceKl, page, "DBGridKlient", kClients,
                            {{store::clients::NrAvto, QStringLiteral(" Гос.номер"), 89},
                             {store::clients::Car, QStringLiteral(" Марка авто"), 94},
                             {store::clients::Injector, QStringLiteral(" Тип форс."), 118},
                             {store::clients::Comment, QStringLiteral(" Комментарий"), 199},
                             // Titled with the field's name.
                             {store::clients::Email, store::clients::Email, 281}});
    // The columns share what the list has more than they need, so no empty strip is left.
    // At the design size the columns keep their own widths; a larger window
    // shares what it adds among them.
    DBGridKlient->setColumnsFillWidth(true, kClients.width());
    // A new client is typed from its registration number, whatever column was in use.
    DBGridKlient->setInsertColumn(0);
    DBNavigator1 = makeNavigator(*DataSourceKl, page, "DBNavigator1", kNavigator1);
    EditFindClient =
        new DBFind(*DataSourceKl, {store::clients::Car, store::clients::Injector, store::clients::Email, store::clients::Comment},
                   {store::clients::NrAvto}, page);
    EditFindClient->setObjectName(QStringLiteral("EditFindClient"));
    EditFindClient->setGeometry(kFindClient);
    EditFindClient->setPlaceholderText(tr("Find: number, car, injector, e-mail, comment (Ctrl+F)"));
    if (context.timers)
        EditFindClient->readAhead(*context.timers, "TimerFindClient");

    LabelVisits = makeLabel(page, "LabelVisits", kVisitsLabel, QStringLiteral("Визиты"));
    DBGridData = makeGrid(*DataSourceData, page, "DBGridData", kVisits,
                          {{store::visits::Date, QStringLiteral(" Дата"), 91},
                           {store::visits::Odometr, QStringLiteral(" Одометр"), 87}});
    // The moment of a visit is what tells visits apart: its column shows it
    // whole where the design width would cut the time off.
    const int moment = DBGridData->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 14;
    DBGridData->setColumnWidth(0, std::max(91, moment));
    DBNavigator3 = makeNavigator(*DataSourceData, page, "DBNavigator3", kNavigator3);

    LabelComment = makeLabel(page, "LabelComment", kCommentLabel, QStringLiteral("Комментарий"));
    DBMemo2 = new DBMemo(*DataSourceData, page);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setGeometry(kComment);
    DBMemo2->setField(store::visits::Comment);

    LabelFlow = makeLabel(page, "LabelFlow", kFlowLabel, QStringLiteral("Расход, ml"));
    Flows = new FlowGrid(
        page, *m_ctx.visits, messages, [this] { return m_ctx.pastDatesAllowed && m_ctx.pastDatesAllowed(); }, this);
    Flows->StringGrid1->move(kFlowGrid);

    LabelDiagnosis = makeLabel(page, "LabelDiagnosis", kDiagnosisLabel, QString());
    LabelDiagnosis->setWordWrap(true);
    LabelDiagnosis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GridDiagnosis = new DiagnosisGrid(page);
    GridDiagnosis->setObjectName(QStringLiteral("GridDiagnosis"));
    GridDiagnosis->setGeometry(kDiagnosis);
    connect(Flows, &FlowGrid::flowsStored, this, &ClientPage::diagnosisChange);

    // What they do comes with the report; until then they are not offered.
    LabelNoCurves = makeLabel(page, "LabelNoCurves", kNoCurves, QString());
    LabelNoCurves->setWordWrap(true);
    LabelNoCurves->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelNoCurves->hide();

    BitBtnReport = makeChild<QPushButton>(page, "BitBtnReport", kReport);
    BitBtnReport->setText(QStringLiteral("Report"));
    BitBtnReport->setToolTip(QStringLiteral("Распечатка отчета"));
    BitBtnExport = makeChild<QPushButton>(page, "BitBtnExport", kExport);
    BitBtnExport->setText(QStringLiteral("CSV"));
    BitBtnExport->setToolTip(tr("The visit's curves and flows to a CSV file"));
    connect(BitBtnExport, &QPushButton::clicked, this, [this] { guarded(*m_ctx.messages, [this] { exportCurves(); }); });
    BitBtnPng = makeChild<QPushButton>(page, "BitBtnPng", kPng);
    BitBtnPng->setText(QStringLiteral("PNG"));
    BitBtnPng->setToolTip(tr("The visit's curves as a picture (PNG)"));
    BitBtnPng->setVisible(bool(m_ctx.visitCurvesImage));
    connect(BitBtnPng, &QPushButton::clicked, this, [this] { guarded(*m_ctx.messages, [this] { exportCurvesImage(); }); });
    BitBtnEmail = makeChild<QPushButton>(page, "BitBtnEmail", kEmail);
    BitBtnEmail->setText(QStringLiteral("Email"));
    BitBtnEmail->setToolTip(QStringLiteral("Отправка отчета"));
    BitBtnKeptReport = makeChild<QPushButton>(page, "BitBtnKeptReport", kKeptReport);
    BitBtnKeptReport->setText(tr("Kept report"));
    BitBtnKeptReport->setToolTip(tr("Open the report kept for this visit"));
    BitBtnReportsFolder = makeChild<QPushButton>(page, "BitBtnReportsFolder", kReportsFolder);
    BitBtnReportsFolder->setText(tr("Reports folder"));
    BitBtnReportsFolder->setToolTip(tr("Open the folder of the kept reports"));

    // A new client gets its number when it is posted, which moves nothing:
    // its visits are listed from then on, not only after the next move.
    connect(m_ctx.clients, &store::Table::stateChanged, this, [this] {
        guarded(*m_ctx.messages, [this] {
            const store::Table &clients = *m_ctx.clients;
            if (!clients.isActive() || !m_ctx.visits->isActive() || clients.state() != store::TableState::Browse)
                return;
            if (!listsClientVisits(clients, *m_ctx.visits))
                clientSelection();
        });
    });
    // The client list takes what the page has more or less; the visit row
    // below keeps its size and moves down, the report buttons keep theirs at
    // the lower right.
    auto *layout = new PageLayout(page, kDesignPage);
    layout->setSmallest(kPageSmallest);
    layout->place(EditFindClient, Anchor::Left | Anchor::Top);
    layout->place(DBGridKlient, kAllSides);
    layout->place(DBNavigator1, Anchor::Left | Anchor::Bottom);
    layout->place(LabelDiagnosis, Anchor::Left | Anchor::Bottom);
    layout->place(GridDiagnosis, Anchor::Left | Anchor::Right | Anchor::Bottom);
    for (QWidget *w :
         std::initializer_list<QWidget *>{BitBtnPng, BitBtnExport, BitBtnReport, BitBtnEmail, BitBtnKeptReport, BitBtnReportsFolder})
        layout->place(w, Anchor::Right | Anchor::Bottom);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelVisits, DBGridData, DBNavigator3, LabelComment, DBMemo2,
                                                       LabelFlow, Flows->StringGrid1, LabelNoCurves})
        layout->place(w, Anchor::Left | Anchor::Bottom);
}

ClientPage::~ClientPage() = default;

bool ClientPage::prepareVisitInsert()
{
    if (!DataSourceKl->commitTyping())
        return false;
    store::Table &clients = *m_ctx.clients;
    if (clients.isActive() && clients.state() != store::TableState::Browse)
        clients.post();
    if (!clients.isActive() || clients.isEmpty() || clients.asInteger(store::clients::Nr) == 0)
        throw std::runtime_error(tr("A visit belongs to a client: add the client or choose one first.").toStdString());
    return true;
}

bool ClientPage::commitTyping()
{
    return DataSourceKl->commitTyping() && DataSourceData->commitTyping();
}

void ClientPage::clientInsert()
{
    store::Table &clients = *m_ctx.clients;
    // The field keeps the day alone.
    clients.setDateTime(store::clients::Date, store::nowToSecond());
    clients.setString(store::clients::NrAvto, QString());
}

void ClientPage::clientSelection()
{
    selectClientVisits(*m_ctx.clients, *m_ctx.visits);
    visitSelection();
}

void ClientPage::visitInsert()
{
    store::Table &visits = *m_ctx.visits;
    visits.setDateTime(store::visits::Date, store::nowToSecond());
    visits.setInteger(store::visits::Nr, m_ctx.clients->asInteger(store::clients::Nr));
    int mask = 0, count = 0;
    if (m_ctx.device) {
        const DeviceState &state = m_ctx.device();
        mask = state.presentMask;
        count = state.presentCount;
    }
    const int traces = captureCurveSet(visits, m_ctx.scope ? m_ctx.scope->curveSet() : CurveSet{}, mask, count);
    visits.post();
    // The visit is kept all the same; the page says, without a box to
    // answer, that its report will show no current curve.
    if (traces == 0) {
        m_withoutCurves = visits.recordKey();
        LabelNoCurves->setText(tr("This visit was stored without current curves: the scope showed none (the bench "
                                  "in Test mode shows them)."));
        LabelNoCurves->show();
    }
}

void ClientPage::visitSelection()
{
    ++m_visitSelections;
    // The line about a visit without curves stays while that visit is the
    // current one (its insert ends in a selection of it), and goes at a move
    // to another.
    const store::Table &visits = *m_ctx.visits;
    const qint64 current = visits.isActive() && !visits.isEmpty() ? visits.recordKey() : 0;
    if (current != m_withoutCurves) {
        m_withoutCurves = 0;
        LabelNoCurves->hide();
    }
    // New visits come from the navigator, which keeps the scope's curves with them.
    DBGridData->setEditingOption(false);
    Flows->visitSelection();
    diagnosisChange();
}

std::optional<store::Record> ClientPage::currentVisit() const
{
    const store::Table &visits = *m_ctx.visits;
    const qint64 key = visits.isActive() ? visits.recordKey() : 0;
    return key != 0 && m_ctx.db ? store::readRecord(*m_ctx.db, store::visitTable(), key) : std::nullopt;
}

void ClientPage::exportCurves()
{
    const std::optional<store::Record> visit = currentVisit();
    if (!visit || !m_ctx.chooseExportFile)
        return;
    const QString file = m_ctx.chooseExportFile(exportFileName(
        m_ctx.clients->asString(store::clients::NrAvto), visit->asDateTime(store::visits::Date).date(), QStringLiteral(".csv")));
    if (file.isEmpty())
        return;
    const std::string csv = diagnosis::writeCurvesCsv(diagnosisInput(*visit));
    writeExport(file, QByteArray::fromStdString(csv));
}

void ClientPage::exportCurvesImage()
{
    const std::optional<store::Record> visit = currentVisit();
    if (!visit || !m_ctx.visitCurvesImage)
        return;
    exportImage(m_ctx.visitCurvesImage(m_ctx.visits->recordKey()), visit->asDateTime(store::visits::Date).date());
}

QString ClientPage::currentNumber() const
{
    const store::Table &clients = *m_ctx.clients;
    return clients.isActive() && !clients.isEmpty() ? clients.asString(store::clients::NrAvto) : QString();
}

void ClientPage::exportScopeCurves()
{
    if (!m_ctx.scope || !m_ctx.chooseExportFile)
        return;
    const QString file = m_ctx.chooseExportFile(exportFileName(currentNumber(), QDate::currentDate(), QStringLiteral(".csv")));
    if (file.isEmpty())
        return;
    const std::string csv = diagnosis::writeCurvesCsv(diagnosisInput(m_ctx.scope->curveSet(), {}, {}));
    writeExport(file, QByteArray::fromStdString(csv));
}

void ClientPage::exportImage(const QImage &image, const QDate &date)
{
    if (!m_ctx.chooseExportFile)
        return;
    const QString file = m_ctx.chooseExportFile(exportFileName(currentNumber(), date, QStringLiteral(".png")));
    if (file.isEmpty())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error(tr("The picture cannot be made.").toStdString());
    writeExport(file, png);
}

void ClientPage::writeExport(const QString &file, const QByteArray &bytes)
{
    // Written whole or not at all: a file the user had there is never left half overwritten.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(tr("The export cannot be written to \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(file), out.errorString())
                                     .toStdString());
}

void ClientPage::diagnosisChange()
{
    const std::optional<store::Record> visit = currentVisit();
    if (!visit) {
        GridDiagnosis->clear();
        LabelDiagnosis->clear();
        return;
    }
    const diagnosis::Tolerances tolerances = m_ctx.tolerances ? m_ctx.tolerances() : diagnosis::Tolerances{};
    const VisitDiagnosis d = diagnoseVisit(diagnosisInput(*visit), tolerances);
    GridDiagnosis->showDiagnosis(d);
    LabelDiagnosis->setText(tr("Injectors of the visit, against %1.\n%2")
                                .arg(d.hasEtalon ? tr("the etalon") : tr("the middle of the set"),
                                     toleranceText(tolerances)));
}

} // namespace brx
