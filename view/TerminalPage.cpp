#include "view/TerminalPage.h"

#include "view/ScopeChart.h"
#include "view/ScopeInteraction.h"
#include "widgets/Chart.h"
#include "widgets/Fonts.h"
#include "widgets/Make.h"
#include "widgets/PageLayout.h"
#include "widgets/StringGrid.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace brx {
namespace {

// Small indicator pictures of our own, drawn rather than shipped.
QPixmap indicatorPixmap(const QString &text, const QColor &colour)
{
    QPixmap pm(29, 34);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 4, 27, 26), 5, 5);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(QRectF(1, 4, 27, 26), Qt::AlignCenter, text);
    return pm;
}

QColor textColour(view::TextColour c, const QWidget *w)
{
    switch (c) {
    case view::TextColour::Red: return QColor(0xFF, 0, 0);
    case view::TextColour::Blue: return QColor(0, 0, 0xFF);
    default: return w->palette().color(QPalette::Active, QPalette::WindowText);
    }
}

void setLabel(QLabel *label, const view::LabelText &t, QColor windowText)
{
    const QString text = QString::fromStdString(t.text);
    if (label->text() != text)
        label->setText(text);
    const QColor c = t.colour == view::TextColour::WindowText ? windowText : textColour(t.colour, label);
    if (label->palette().color(QPalette::WindowText) != c) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, c);
        label->setPalette(p);
    }
}

struct LayoutGeometry {
    int rows, top, height, pointSize;
    bool scrollBar, clicks;
};

LayoutGeometry geometryOf(view::PrmLayout l)
{
    switch (l) {
    case view::PrmLayout::OneRow: return {1, 75, 30, 14, false, false};
    case view::PrmLayout::ThreeRow: return {3, 75, 80, 14, false, false};
    // Below the heading lbInj shows in Settings, not over its lower part.
    case view::PrmLayout::Settings: return {14, 26, 224, 8, true, true};
    }
    return {1, 75, 30, 14, false, false};
}

// The design places, on a page of the size the design window gives it.
constexpr QSize kDesignPage(1047, 564);
constexpr QRect kPanelRx(0, 3, 802, 550);
constexpr QRect kPanelTouch(805, 3, 236, 274);
constexpr QRect kPanelMode(803, 282, 240, 255);
// The message panel, its centre 48 pixels left of and 40 above the scope panel's.
constexpr QRect kMessage(161, 192, 385, 87);
// The parameter grid's design column width; a column only grows past it to fit its names.
constexpr int kPrmColumnWidth = 110;

} // namespace

TerminalPage::TerminalPage(QWidget *page, ScopeModel &scope, std::function<void(int)> keyDown,
                           std::function<void()> keyUp)
    : QObject(page), m_scope(scope)
{
    // The scope, with the message panel and the cleaning chart over it.
    PanelRx = makeChild<QFrame>(page, "PanelRx", kPanelRx);
    ChartScope = makeChild<Chart>(PanelRx, "ChartScope", {1, 0, 800, 550});
    view::setUpScopeChart(*ChartScope);
    ChartScope->setCursor(Qt::CrossCursor);
    ChartScope->setZoomEnabled(true);
    // Antialiased wide lines cost ten times more to draw, fifty times a second.
    ChartScope->setSeriesAntialiased(false);
    ChartScope->showLegendAbovePlot();
    ChartScope->installEventFilter(this);
    static const char *const titles[6] = {"1     ", "2   ", "3   ", "4", "5", "6"};
    for (int c = 0; c < 6; ++c) {
        traces[c] = ChartScope->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("Series%1").arg(c + 1));
        traces[c]->setLineWidth(2);
        traces[c]->setTitle(QString::fromLatin1(titles[c]));
        traces[c]->setInLegend(true);
    }
    SeriesEtalon = ChartScope->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesEtalon"));
    SeriesEtalon->setLineWidth(2);
    SeriesEtalon->setTitle(QStringLiteral("Etalon"));
    Series7 = ChartScope->addSeries(ChartSeries::Kind::Point, QStringLiteral("Series7"));
    Series7->setTitle(QStringLiteral("DataPoints"));
    Series7->setMarkText([this](int i) {
        const Curve &points = m_scope.points();
        return i < points.size() ? QString::fromStdString(view::markText(points.x[std::size_t(i)])) : QString();
    });

    for (int c = 0; c < 6; ++c) {
        openingMarks[c] = ChartScope->addSeries(ChartSeries::Kind::Point, QStringLiteral("SeriesOpening%1").arg(c + 1));
        openingMarks[c]->setColor(traces[c]->color());
    }

    LabelEtalonName = makeChild<QLabel>(ChartScope, "LabelEtalonName", {60, 4, 500, 20});
    QFont nameFont = tahoma(16);
    nameFont.setUnderline(true);
    LabelEtalonName->setFont(nameFont);
    LabelEtalonName->setAttribute(Qt::WA_TransparentForMouseEvents);

    PanelClean = makeChild<QFrame>(PanelRx, "PanelClean", ChartScope->geometry());
    PanelClean->setFrameShape(QFrame::NoFrame);
    PanelClean->setStyleSheet(QStringLiteral("#PanelClean { border: 6px solid navy; background: white; }"));
    ChartBarClean = makeChild<Chart>(PanelClean, "ChartBarClean", PanelClean->rect().adjusted(6, 6, -6, -6));
    ChartBarClean->setTitle(QStringLiteral("Время открытия, ms"));
    ChartBarClean->setAxisRange(Chart::Axis::Left, 0, 2.5);
    for (const Chart::Axis axis : {Chart::Axis::Bottom, Chart::Axis::Left})
        ChartBarClean->setGridPen(axis, QPen(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DotLine));
    SeriesClean = ChartBarClean->addBarSeries(QStringLiteral("SeriesClean"));

    PanelMessage = makeChild<QFrame>(PanelRx, "PanelMessage", kMessage);
    PanelMessage->setFrameShape(QFrame::Box);
    PanelMessage->setLineWidth(2);
    PanelMessage->setAutoFillBackground(true);
    PanelMessage->setStyleSheet(QStringLiteral("#PanelMessage { background: palette(highlight); border: 2px solid black; }"));
    PanelMessageText = makeChild<QLabel>(PanelMessage, "PanelMessageText", {{0, 0}, kMessage.size()});
    PanelMessageText->setAlignment(Qt::AlignCenter);
    PanelMessageText->setFont(tahoma(24, true));
    PanelMessageText->setStyleSheet(QStringLiteral("color: palette(highlighted-text);"));
    PanelMessage->setEnabled(false);
    PanelMessage->hide();

    // The keypad panel with the link indicators at its top.
    PanelTouch = makeChild<QFrame>(page, "PanelTouch", kPanelTouch);
    PanelTouch->setFrameShape(QFrame::StyledPanel);
    ImageUsb = makeChild<QLabel>(PanelTouch, "ImageUsb", {4, 3, 29, 34});
    ImageUsb->setPixmap(indicatorPixmap(QStringLiteral("USB"), QColor(0x1E, 0x6F, 0xD9)));
    ImageUsb->setToolTip(QStringLiteral("USB"));
    ImageWiFi = makeChild<QLabel>(PanelTouch, "ImageWiFi", {4, 3, 29, 34});
    ImageWiFi->setPixmap(indicatorPixmap(QStringLiteral("WiFi"), QColor(0x2E, 0x9E, 0x4F)));
    ImageWiFi->setToolTip(QStringLiteral("WiFi"));
    keys = buildKeypad(PanelTouch, 2, 40, std::move(keyDown), std::move(keyUp));
    BitBtn6 = PanelTouch->findChild<QWidget *>(QStringLiteral("BitBtn6"));

    // The mode panel.
    // Hidden until the first frame from USB shows it.
    PanelMode = makeChild<QFrame>(page, "PanelMode", kPanelMode);
    PanelMode->setFrameShape(QFrame::Box);
    PanelMode->hide();
    lbTime = makeChild<QLabel>(PanelMode, "lbTime", {2, 0, 62, 26});
    lbInj = makeChild<QLabel>(PanelMode, "lbInj", {64, 0, 106, 26});
    lbState = makeChild<QLabel>(PanelMode, "lbState", {170, 0, 68, 26});
    lbMode = makeChild<QLabel>(PanelMode, "lbMode", {16, 29, 222, 40});
    LabelInj = makeChild<QLabel>(PanelMode, "LabelInj", {0, 205, 238, 15});
    for (QLabel *l : {lbTime, lbInj, lbState})
        l->setFont(tahoma(16, true));
    // Wide enough for "Настройки " and a model name when it moves to the left edge.
    lbInj->resize(232, 26);
    lbState->raise();
    lbMode->setFont(tahoma(18, true));
    LabelInj->setFont(tahoma(11));
    LabelInj->setText(QStringLiteral("Форсунки"));

    StringGridPrm = makeChild<StringGrid>(PanelMode, "StringGridPrm", {1, 75, 232, 30});
    StringGridPrm->setColumnCount(2);
    StringGridPrm->setRowCount(1);
    StringGridPrm->horizontalHeader()->setDefaultSectionSize(kPrmColumnWidth);
    // The values take what the names leave, scroll bar or not.
    StringGridPrm->horizontalHeader()->setStretchLastSection(true);
    StringGridPrm->verticalHeader()->setDefaultSectionSize(25);
    StringGridPrm->setFixedCols(1);
    StringGridPrm->setFixedRows(1);
    StringGridPrm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridPrm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridPrm->setFont(tahoma(11));
    StringGridPrm->setEnabled(false);
    StringGridPrm->cellLook = [this](int row, int column) {
        StringGrid::CellLook look;
        if (column == 1 && row == m_cursorRow) {
            look.fill = QColor(0xFF, 0xFF, 0x00);
            look.align = Qt::AlignLeft | Qt::AlignTop;
            look.margin = 0;
        }
        return look;
    };
    // A mouse click on a value cell, or the selection moved with the keyboard.
    // The headings take no click: a grid reports clicks on them too.
    const auto choose = [this](int row, int column) {
        if (row >= 0 && column >= 0 && !StringGridPrm->isFixed(row, column))
            emit parameterChosen(row, column);
    };
    connect(StringGridPrm, &QTableWidget::cellClicked, this, choose);
    connect(StringGridPrm, &QTableWidget::currentCellChanged, this, choose);

    StringGridInj = makeChild<StringGrid>(PanelMode, "StringGridInj", {0, 220, 235, 30});
    StringGridInj->setRowCount(1);
    StringGridInj->setColumnCount(6);
    StringGridInj->horizontalHeader()->setDefaultSectionSize(35);
    StringGridInj->verticalHeader()->setDefaultSectionSize(25);
    StringGridInj->setShowGrid(true);
    StringGridInj->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridInj->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridInj->setFont(tahoma(19, true));
    StringGridInj->setEnabled(false);
    StringGridInj->cellLook = [this](int row, int column) {
        StringGrid::CellLook look;
        look.align = Qt::AlignCenter;
        look.margin = 0;
        if (m_channelEnable && row == 0 && column == m_cursorChannel)
            look.fill = QColor(0xFF, 0xFF, 0x00);
        return look;
    };

    // The scope panel follows all four sides of the page, the scope and the
    // cleaning chart all four of theirs, with the message panel over the
    // scope's middle; the keypad and mode panels keep their size at the right.
    auto *layout = new PageLayout(page, kDesignPage);
    layout->setSmallest(kPageSmallest);
    layout->place(PanelRx, kAllSides);
    layout->place(ChartScope, kAllSides);
    layout->place(PanelClean, kAllSides);
    layout->place(ChartBarClean, kAllSides);
    layout->place(PanelMessage, {});
    layout->place(PanelTouch, Anchor::Top | Anchor::Right);
    layout->place(PanelMode, Anchor::Top | Anchor::Right);
    layout->apply();
}

void TerminalPage::apply(const view::PageModel &m, bool pageShown)
{
    const QColor windowText = PanelMode->palette().color(QPalette::Active, QPalette::WindowText);
    setLabel(lbMode, m.lbMode, windowText);
    setLabel(lbState, m.lbState, windowText);
    setLabel(lbInj, m.lbInj, windowText);
    setLabel(lbTime, m.lbTime, windowText);
    if (LabelInj->text() != QString::fromStdString(m.labelInj))
        LabelInj->setText(QString::fromStdString(m.labelInj));
    if (lbInj->x() != m.lbInjLeft)
        lbInj->move(m.lbInjLeft, lbInj->y());

    if (m.panelCleanVisible)
        PanelClean->setVisible(*m.panelCleanVisible);
    applyPrm(m);
    if (m.injVisible)
        StringGridInj->setVisible(*m.injVisible);
    const bool highlightMoved = m.channelEnable != m_channelEnable || m.cursorChannel != m_cursorChannel;
    m_channelEnable = m.channelEnable;
    m_cursorChannel = m.cursorChannel;
    if (m.inj)
        applyInj(*m.inj);
    if (highlightMoved)
        StringGridInj->viewport()->update();

    if (m.plotTraces)
        m_testAxis = m.timeAxisMax;
    if (m_scopeOnScreen && updateScope())
        ChartScope->queueReplot();
    if (m.bars)
        applyBars(*m.bars);
    if (pageShown && BitBtn6->isHidden() == m.lpgKeyVisible)
        BitBtn6->setVisible(m.lpgKeyVisible);
}

void TerminalPage::applyPrm(const view::PageModel &m)
{
    if (m.prmVisible)
        StringGridPrm->setVisible(*m.prmVisible);
    if (m.prmEnabled)
        StringGridPrm->setEnabled(*m.prmEnabled);
    if (m.cursorRow != m_cursorRow) {
        m_cursorRow = m.cursorRow;
        StringGridPrm->viewport()->update();
    }
    if (!m.prm)
        return;
    const view::PrmGridModel &g = *m.prm;
    bool refit = false;
    if (m_layout != g.layout) {
        m_layout = g.layout;
        refit = true; // another font
        const LayoutGeometry geo = geometryOf(g.layout);
        const bool selectionSignals = StringGridPrm->blockSignals(true);
        StringGridPrm->setRowCount(geo.rows);
        // A grid of one row keeps no fixed row, and nothing adds it back.
        if (geo.rows == 1)
            m_fixedRowGone = true;
        StringGridPrm->setFixedRows(m_fixedRowGone ? 0 : 1);
        StringGridPrm->blockSignals(selectionSignals);
        StringGridPrm->setGeometry(1, geo.top, 232, geo.height);
        QFont f = StringGridPrm->font();
        f.setPointSize(geo.pointSize);
        StringGridPrm->setFont(f);
        StringGridPrm->setVerticalScrollBarPolicy(geo.scrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        StringGridPrm->verticalHeader()->setDefaultSectionSize(25);
    }
    for (int r = 0; r < int(g.rows.size()) && r < StringGridPrm->rowCount(); ++r) {
        const QString name = QString::fromStdString(g.rows[r].name);
        if (StringGridPrm->cell(r, 0) != name) {
            StringGridPrm->setCell(r, 0, name);
            refit = true;
        }
        if (g.rows[r].value)
            StringGridPrm->setCell(r, 1, QString::fromStdString(*g.rows[r].value));
    }
    if (refit)
        fitPrmColumns();
    // The bench's cursor may stand on a row scrolled out of sight: bring it in.
    if (g.layout == view::PrmLayout::Settings && m_cursorRow != m_scrolledTo && m_cursorRow < StringGridPrm->rowCount()) {
        m_scrolledTo = m_cursorRow;
        // By its name, at the left edge: the grid never scrolls sideways.
        if (QTableWidgetItem *it = StringGridPrm->item(m_cursorRow, 0))
            StringGridPrm->scrollToItem(it);
    }
}

void TerminalPage::fitPrmColumns()
{
    // The names' column grows past its design width only as far as the widest
    // name needs, in the grid's font, with the margins the cells draw.
    const QFontMetrics fm(StringGridPrm->font());
    const int gridLine = StringGridPrm->showGrid() ? 1 : 0;
    const int margins = 2 * StringGrid::CellLook{}.margin + gridLine;
    int width = kPrmColumnWidth;
    for (int r = 0; r < StringGridPrm->rowCount(); ++r)
        width = std::max(width, fm.horizontalAdvance(StringGridPrm->cell(r, 0)) + margins);
    if (StringGridPrm->columnWidth(0) != width)
        StringGridPrm->setColumnWidth(0, width);
}

void TerminalPage::applyInj(const view::InjGridModel &inj)
{
    const bool newCount = inj.columns > 0 && StringGridInj->columnCount() != inj.columns;
    if (newCount)
        StringGridInj->setColumnCount(inj.columns);
    // A new count spreads the columns over the grid; so does Channel enable,
    // also over the six columns of their design width the grid starts with.
    if (newCount || (inj.columns > 0 && m_channelEnable)) {
        const int width = StringGridInj->width() / inj.columns - 2;
        for (int c = 0; c < inj.columns; ++c)
            if (StringGridInj->columnWidth(c) != width)
                StringGridInj->setColumnWidth(c, width);
    }
    for (int c = 0; c < inj.columns && c < 6; ++c)
        StringGridInj->setCell(0, c, QString::fromStdString(inj.cells[c]));
}

bool TerminalPage::applyTimeAxis(double max)
{
    // The chart keeps its range when asked for an empty one (no pulse width yet),
    // so compare with the range the request left, which a zoom also changes.
    if (max == m_axisMax && ChartScope->axisRange(Chart::Axis::Bottom) == m_axisRange)
        return false;
    m_axisMax = max;
    ChartScope->setAxisRange(Chart::Axis::Bottom, 0, max);
    m_axisRange = ChartScope->axisRange(Chart::Axis::Bottom);
    return true;
}

TerminalPage::Drawn TerminalPage::drawScope()
{
    const auto draw = [](ChartSeries &series, const Curve &curve) {
        series.setPoints(curve.x.data(), curve.y.data(), curve.size());
    };
    const ScopeModel::Revisions &now = m_scope.revisions();
    Drawn drawn;
    for (int c = 0; c < 6; ++c)
        if (!m_drawnOnce || now.traces[c] != m_drawn.traces[c]) {
            draw(*traces[c], m_scope.trace(c));
            drawn.traces = true;
        }
    if (!m_drawnOnce || now.etalon != m_drawn.etalon) {
        draw(*SeriesEtalon, m_scope.etalon());
        LabelEtalonName->setText(QString::fromStdString(m_scope.etalonLabel()));
        drawn.rest = true;
    }
    if (!m_drawnOnce || now.points != m_drawn.points) {
        draw(*Series7, m_scope.points());
        drawn.rest = true;
    }
    m_drawn = now;
    m_drawnOnce = true;
    if (drawOpeningMarks())
        drawn.rest = true;
    return drawn;
}

bool TerminalPage::drawOpeningMarks()
{
    if (!m_openingMarksShown || !m_openings.update(m_scope))
        return false;
    std::array<QVector<double>, 6> xs, ys;
    for (const view::OpeningMark &mark : m_openings.marks()) {
        xs[std::size_t(mark.channel)].push_back(mark.t);
        ys[std::size_t(mark.channel)].push_back(mark.current);
    }
    for (int c = 0; c < 6; ++c) {
        openingMarks[c]->setColor(traces[c]->color());
        openingMarks[c]->setPoints(xs[c], ys[c]);
    }
    return true;
}

void TerminalPage::setOpeningMarksShown(bool on)
{
    if (on == m_openingMarksShown)
        return;
    m_openingMarksShown = on;
    m_openings = {}; // read anew when shown again
    for (ChartSeries *marks : openingMarks)
        marks->clear();
    if (on)
        drawOpeningMarks();
    ChartScope->replot();
}

bool TerminalPage::updateScope()
{
    // Only a Test pass fits the value axis to what it drew.
    const bool axisMoved = m_testAxis && applyTimeAxis(*m_testAxis);
    const Drawn drawn = drawScope();
    if (m_testAxis && (axisMoved || drawn.traces))
        ChartScope->fitValueAxis();
    m_testAxis.reset();
    return axisMoved || drawn.traces || drawn.rest;
}

void TerminalPage::showScope()
{
    if (m_scopeOnScreen && updateScope())
        ChartScope->queueReplot();
}

bool TerminalPage::eventFilter(QObject *watched, QEvent *event)
{
    // Another page current or the window minimised, the scope hears a hide
    // (the window system's, for a minimised window); shown again, it draws
    // what changed meanwhile before it is painted.
    if (watched == ChartScope && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        m_scopeOnScreen = event->type() == QEvent::Show;
        if (m_scopeOnScreen && updateScope())
            ChartScope->replot();
    }
    return QObject::eventFilter(watched, event);
}

void TerminalPage::applyBars(const std::vector<view::CleaningBar> &bars)
{
    std::array<QColor, 6> colours;
    for (int c = 0; c < 6; ++c)
        colours[c] = traces[c]->color();
    if (bars == m_bars && colours == m_barColours && SeriesClean->count() == int(bars.size()))
        return;
    m_bars = bars;
    m_barColours = colours;
    SeriesClean->clear();
    for (const auto &b : bars)
        SeriesClean->addBar(b.valueMs, QString::fromStdString(b.label), colours[b.channel]);
    ChartBarClean->queueReplot();
}

void TerminalPage::ChartScopeMouseUp(Qt::MouseButton button, QPointF pixel, int mode)
{
    const QPointF at = ChartScope->toAxes(pixel);
    const auto b = button == Qt::LeftButton    ? view::MouseButton::Left
                   : button == Qt::RightButton ? view::MouseButton::Right
                                               : view::MouseButton::Other;
    if (!view::scopeMouseUp(m_scope, b, mode, at.x(), at.y()))
        return;
    drawScope();
    ChartScope->replot();
}

void TerminalPage::ClearButtonClick(DeviceState &state)
{
    view::clearScope(state, m_scope);
    drawScope();
    ChartScope->replot();
}

void TerminalPage::setUsbVisible(bool on) { ImageUsb->setVisible(on); }

void TerminalPage::setModePanelVisible(bool on) { PanelMode->setVisible(on); }

void TerminalPage::setWifiVisible(bool on)
{
    // Both indicators share one place; USB, the link that drives the bench, wins.
    ImageWiFi->setVisible(on);
    ImageUsb->raise();
}

void TerminalPage::showMessage(const QString &text)
{
    PanelMessageText->setText(text);
    PanelMessage->show();
    PanelMessage->raise();
}

void TerminalPage::hideMessage() { PanelMessage->hide(); }

} // namespace brx
