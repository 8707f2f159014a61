#include "etalon/EtalonPage.h"

#include "etalon/EtalonLibrary.h"
#include "etalon/Photo.h"
#include "etalon/PhotoBox.h"
#include "etalon/Waveform.h"
#include "scope/ScopeModel.h"
#include "store/Table.h"
#include "widgets/Chart.h"
#include "widgets/DBFind.h"
#include "widgets/DBGrid.h"
#include "widgets/DBMemo.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/DataSource.h"
#include "widgets/Fonts.h"
#include "widgets/Make.h"
#include "widgets/Messages.h"
#include "widgets/NumberFormats.h"
#include "widgets/PageLayout.h"
#include "widgets/StoredColour.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <initializer_list>

namespace brx {

namespace {

// The design places, on a page of the size the design window gives it.
constexpr QSize kDesignPage(1047, 564);
constexpr QRect kChart(0, 0, 668, 430);
constexpr QRect kMemo(0, 434, 668, 126);
// The find field above the library's grid.
constexpr QRect kFind(672, 3, 372, 24);
constexpr QRect kGrid(672, 30, 372, 241);
constexpr QRect kNavigator(672, 276, 250, 25);
constexpr QRect kAddEtalon(927, 276, 117, 25);
constexpr QRect kRadioGroup(672, 347, 140, 198);
constexpr QRect kImage(817, 347, 180, 198);
// The etalon's name on its chart; it ends short of the chart's title.
constexpr QRect kName(60, 4, 560, 20);
constexpr int kNameGap = 12;

QFont nameFont()
{
    QFont f = tahoma(16);
    f.setUnderline(true);
    return f;
}

} // namespace

EtalonPage::EtalonPage(QWidget *page, const EtalonPageContext &context)
    : QObject(page), m_ctx(context)
{
    setObjectName(QStringLiteral("EtalonPage"));

    ChartEtalon = makeChild<Chart>(page, "ChartEtalon", kChart);
    ChartEtalon->setTitle(QStringLiteral("Ток форсунки"));
    ChartEtalon->setAxisTitle(Chart::Axis::Bottom, QStringLiteral("Время, ms"));
    // Until the page is first opened the axis shows the longest pulse.
    ChartEtalon->setAxisRange(Chart::Axis::Bottom, 0, 24);
    ChartEtalon->setLabelFormat(Chart::Axis::Bottom, formatGrouped2, 0.5);
    ChartEtalon->setAxisTitle(Chart::Axis::Left, QStringLiteral("Ток форсунки, A"));
    ChartEtalon->setLabelFormat(Chart::Axis::Left, formatUpTo2);
    ChartEtalon->setValueAxisAutomatic(true);
    ChartEtalon->setZoomEnabled(true);
    // Drawn by the charts' own line rasteriser, as on the scope: a wide
    // antialiased line of 2500 points costs more than all the rest.
    ChartEtalon->setSeriesAntialiased(false);
    SeriesExamleEtalon = ChartEtalon->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesExamleEtalon"));
    SeriesExamleEtalon->setTitle(QStringLiteral("Etalon"));
    SeriesExamleEtalon->setLineWidth(2);

    Label2EtalonName = makeChild<QLabel>(ChartEtalon, "Label2EtalonName", kName);
    Label2EtalonName->setFont(nameFont());
    // The chart takes the mouse over the name too (a zoom may start there); it shows the name's tip.
    Label2EtalonName->setAttribute(Qt::WA_TransparentForMouseEvents);
    ChartEtalon->installEventFilter(this);

    DataSourceEt = new DataSource(*m_ctx.etalons, *m_ctx.messages, this);
    DataSourceEt->setObjectName(QStringLiteral("DataSourceEt"));

    DBGridEt = new DBGrid(*DataSourceEt, page);
    DBGridEt->setObjectName(QStringLiteral("DBGridEt"));
    DBGridEt->setGeometry(kGrid);
    DBGridEt->setColumns({{store::etalons::Injector, QStringLiteral("Форсунка"), 112},
                          {store::etalons::Car, QStringLiteral("Авто"), 70},
                          {store::etalons::Engine, QStringLiteral("Двигатель"), 67},
                          {store::etalons::Date, QStringLiteral("Дата"), 103}});

    EditFindEtalon = new DBFind(*DataSourceEt, {store::etalons::Injector, store::etalons::Car, store::etalons::Engine},
                                {}, page);
    EditFindEtalon->setObjectName(QStringLiteral("EditFindEtalon"));
    EditFindEtalon->setGeometry(kFind);
    EditFindEtalon->setPlaceholderText(tr("Find: name, car, engine (Ctrl+F)"));
    if (context.timers)
        EditFindEtalon->readAhead(*context.timers, "TimerFindEtalon");

    DBNavigator2 = new DBNavigator(*DataSourceEt, page);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setGeometry(kNavigator);

    AddEtalon = makeChild<QPushButton>(page, "AddEtalon", kAddEtalon);
    AddEtalon->setText(QStringLiteral("Новый эталон"));
    AddEtalon->setToolTip(QStringLiteral("Создать новый эталон форсунки"));
    connect(AddEtalon, &QPushButton::clicked, this, [this] { guarded(*m_ctx.messages, [this] { AddEtalonClick(); }); });

    DBRadioGroup1 = new DBRadioGroup(*DataSourceEt, page);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setGeometry(kRadioGroup);
    DBRadioGroup1->setTitle(QStringLiteral("Тип форсунки"));
    std::vector<DBRadioItem> types;
    for (const etalon::InjectorType &type : etalon::kInjectorTypes)
        types.push_back({QString::fromLatin1(type.caption), QString::number(type.stored)});
    DBRadioGroup1->setItems(types);
    DBRadioGroup1->setField(store::etalons::InjType);

    DBMemo1 = new DBMemo(*DataSourceEt, page);
    DBMemo1->setField(store::etalons::Comment);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setGeometry(kMemo);
    DBMemo1->setFrameShape(QFrame::Panel);
    DBMemo1->setFrameShadow(QFrame::Raised);
    DBMemo1->setLineWidth(3);

    ImageEt = makeChild<PhotoBox>(page, "ImageEt", kImage);
    ImageEt->setEmptyHint(tr("right button: load a photo"));
    m_photo = std::make_unique<EtalonPhoto>(*m_ctx.etalons, *ImageEt, m_ctx.photoFolder, m_ctx.choosePhoto);
    // The labels, curves and photo are copies of the current etalon: another
    // workplace may have changed it.
    connect(m_ctx.etalons, &store::Table::readAgain, this,
            [this] { guarded(*m_ctx.messages, [this] { showCurrentEtalon(); }); });
    // A rename shows at once, not only at the next move; a dropped one goes back.
    connect(m_ctx.etalons, &store::Table::currentChanged, this, &EtalonPage::showName);
    m_photo->setErrorDisplay([messages = m_ctx.messages](const QString &text) { messages->error(text); });
    connect(ImageEt, &PhotoBox::mouseUp, this, [this](Qt::MouseButton b) {
        guarded(*m_ctx.messages, [&] { m_photo->ImageEtMouseUp(b); });
    });
    connect(ImageEt, &PhotoBox::doubleClicked, this,
            [this] { guarded(*m_ctx.messages, [this] { m_photo->ViewPictureClick(); }); });

    // The chart and the comment take what the page has more; the library's
    // column keeps its size at the right.
    auto *layout = new PageLayout(page, kDesignPage);
    layout->setSmallest(kPageSmallest);
    layout->place(ChartEtalon, kAllSides);
    layout->place(DBMemo1, Anchor::Left | Anchor::Right | Anchor::Bottom);
    layout->place(EditFindEtalon, Anchor::Top | Anchor::Right);
    layout->place(DBGridEt, Anchor::Top | Anchor::Right | Anchor::Bottom);
    for (QWidget *w : std::initializer_list<QWidget *>{DBNavigator2, AddEtalon, DBRadioGroup1, ImageEt})
        layout->place(w, Anchor::Right | Anchor::Bottom);
}

EtalonPage::~EtalonPage() = default;

void EtalonPage::setViewer(FormImage *viewer) { m_photo->setViewer(viewer); }

void EtalonPage::showCurrentEtalon()
{
    ++m_shown;
    store::Table &etalons = *m_ctx.etalons;
    // New etalons come from the navigator or "Новый эталон", not from keys in the grid.
    DBGridEt->setEditingOption(false);

    // A photo that cannot be shown (its working file cannot be written) does
    // not leave the name and curve of the etalon before on the screens: it is
    // reported once the rest is shown. A photo that is no picture is reported
    // when its decoding, which goes on behind, finds it out.
    std::exception_ptr photoProblem;
    try {
        m_photo->showEtalonPhoto();
    } catch (...) {
        photoProblem = std::current_exception();
    }

    // Into the scope model, which the scope draws, and drawn here from it.
    ScopeModel &scope = *m_ctx.scope;
    scope.setEtalon(readCurve(etalons, store::etalons::curve.x, store::etalons::curve.y),
                    etalon::nameLabel(etalons.asString(store::etalons::Injector)).toStdString());
    showName();
    const Curve &curve = scope.etalon();
    SeriesExamleEtalon->setPoints(curve.x.data(), curve.y.data(), curve.size());
    fitTimeAxis();
    ChartEtalon->fitValueAxis();
    ChartEtalon->queueReplot();

    if (photoProblem)
        std::rethrow_exception(photoProblem);
}

void EtalonPage::showName()
{
    if (!m_ctx.etalons->isActive())
        return;
    m_name = etalon::nameLabel(m_ctx.etalons->asString(store::etalons::Injector));
    fitName();
    // A rename shows over the scope at once too; the curve stays as it is.
    m_ctx.scope->setEtalonLabel(m_name.toStdString());
}

void EtalonPage::fitName()
{
    const QRect title = ChartEtalon->titleRect();
    const int end = title.isEmpty() ? ChartEtalon->width() : title.left() - kNameGap;
    Label2EtalonName->resize(std::max(0, end - kName.left()), kName.height());
    const QString shown =
        Label2EtalonName->fontMetrics().elidedText(m_name, Qt::ElideRight, Label2EtalonName->width());
    Label2EtalonName->setText(shown);
    Label2EtalonName->setToolTip(shown == m_name ? QString() : m_name);
}

bool EtalonPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ChartEtalon && event->type() == QEvent::Resize)
        fitName();
    if (watched == ChartEtalon && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QRect name = Label2EtalonName->geometry();
        if (name.contains(help->pos()) && !Label2EtalonName->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), Label2EtalonName->toolTip(), ChartEtalon, name);
        else
            QToolTip::hideText();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void EtalonPage::AddEtalonClick()
{
    if (m_ctx.settings && m_ctx.settings->isActive())
        SeriesExamleEtalon->setColor(colorFromValue(m_ctx.settings->asInteger(store::settings::ColorEt)));
    // Channel 1's trace as the scope shows it now.
    etalon::createEtalon(*m_ctx.etalons, m_ctx.scope->trace(0), store::nowToSecond());
}

void EtalonPage::setTimeAxisEnd(double ms)
{
    ChartEtalon->setAxisUpper(Chart::Axis::Bottom, ms);
    fitTimeAxis();
    ChartEtalon->replot();
}

void EtalonPage::fitTimeAxis()
{
    // The end of the time axis is fixed; its start follows the curve.
    const double end = ChartEtalon->axisRange(Chart::Axis::Bottom).upper;
    const std::vector<double> &times = m_ctx.scope->etalon().x;
    double start = times.empty() ? 0 : *std::min_element(times.begin(), times.end());
    if (!(start < end))
        start = std::min(0.0, end - 1);
    ChartEtalon->setAxisLower(Chart::Axis::Bottom, start);
}

} // namespace brx
