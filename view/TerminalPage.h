#pragma once

#include "view/KeypadPanel.h"
#include "view/OpeningMarks.h"
#include "view/PageModel.h"
#include "device/DeviceState.h"
#include "scope/ScopeModel.h"
#include "widgets/Chart.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QWidget;

namespace brx {

class StringGrid;

// The widgets of the Terminal page: the scope with the message panel and the
// cleaning chart over it, the keypad panel with the link indicators, and the
// mode panel with its labels and grids. The scope draws the scope model: the
// six traces, the etalon with its name label, and the marked points (Series7).
// apply() shows what an idle pass computed; it touches only what changed, so
// a pass over an unchanged bench costs little.
class TerminalPage : public QObject {
    Q_OBJECT
public:
    TerminalPage(QWidget *page, ScopeModel &scope, std::function<void(int)> keyDown, std::function<void()> keyUp);

    void apply(const view::PageModel &model, bool pageShown);
    // Draws the parts of the scope model that changed since they were last
    // drawn (the passes do it too; this is for changes between them).
    void showScope();

    // A mouse button went up over the scope, in that bench mode: the marks.
    void ChartScopeMouseUp(Qt::MouseButton button, QPointF pixel, int mode);
    // Zero the sample buffers, empty the traces, drop the marked points.
    void ClearButtonClick(DeviceState &state);

    // Marks each trace's opening point on the scope (off at first); while on,
    // the marks follow the traces.
    void setOpeningMarksShown(bool on);

    // What the bench session reports.
    void setUsbVisible(bool on);
    void setModePanelVisible(bool on);
    void setWifiVisible(bool on);
    void showMessage(const QString &text);
    void hideMessage();

    QFrame *PanelRx;
    Chart *ChartScope;
    std::array<ChartSeries *, 6> traces;
    ChartSeries *SeriesEtalon;
    ChartSeries *Series7;
    // A channel's opening point, in its trace's colour.
    std::array<ChartSeries *, 6> openingMarks;
    QLabel *LabelEtalonName;
    QFrame *PanelMessage;
    QLabel *PanelMessageText;
    QFrame *PanelClean;
    Chart *ChartBarClean;
    ChartBarSeries *SeriesClean;
    QFrame *PanelTouch;
    QLabel *ImageUsb;
    QLabel *ImageWiFi;
    std::array<KeyButton *, 12> keys;
    QWidget *BitBtn6;
    QFrame *PanelMode;
    QLabel *lbTime, *lbInj, *lbState, *lbMode, *LabelInj;
    StringGrid *StringGridPrm;
    StringGrid *StringGridInj;

signals:
    // A cell of the parameter grid was chosen (mouse or keyboard); never a
    // heading cell (the fixed column of names, the fixed row).
    void parameterChosen(int row, int column);

protected:
    // The scope's showing and hiding: a hidden scope draws nothing.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitPrmColumns();

    void applyPrm(const view::PageModel &m);
    void applyInj(const view::InjGridModel &inj);
    bool applyTimeAxis(double max);
    // What drawing the scope model's changes touched.
    struct Drawn {
        bool traces = false, rest = false;
    };
    Drawn drawScope();
    // The opening marks up to date with the traces; whether they moved.
    bool drawOpeningMarks();
    // Brings the scope up to date with the model and the last Test pass's
    // time axis; whether the chart needs drawing anew.
    bool updateScope();
    void applyBars(const std::vector<view::CleaningBar> &bars);

    std::optional<view::PrmLayout> m_layout;
    bool m_fixedRowGone = false;
    int m_cursorRow = 0;
    int m_scrolledTo = -1;
    bool m_channelEnable = false;
    int m_cursorChannel = 0;
    ScopeModel &m_scope;
    // The model's counts as last drawn; none drawn yet.
    ScopeModel::Revisions m_drawn;
    bool m_drawnOnce = false;
    // The scope is on screen: its page current and the window not minimised.
    bool m_scopeOnScreen = false;
    // The time axis a Test pass asked for, not yet drawn (it also fits the
    // value axis to the traces).
    std::optional<double> m_testAxis;
    double m_axisMax = -1;
    Chart::Range m_axisRange;
    bool m_openingMarksShown = false;
    view::OpeningMarksCache m_openings;
    std::vector<view::CleaningBar> m_bars;
    std::array<QColor, 6> m_barColours;
};

} // namespace brx
