/*
 * Builds the buttons at the right end of the tab row as children of the central widget, pins them
 * to the page layout's top-right, and shows the scope tools only while page 0 is current. The
 * constructor must run before placeIn or showFor, since both read the pointers it sets. Each scope
 * tool's rectangle is derived from its right neighbour's left edge, so moving the clear button
 * shifts the whole chain.
 */
#include "app/TabRow.h"

#include "widgets/Make.h"
#include "widgets/PageLayout.h"

#include <QCoreApplication>
#include <QPushButton>

namespace brx {

namespace {

// 5 + 1051 - 70 = 986, so the 70-wide settings button ends at 1056.
constexpr int kSetupLeft = 5 + 1051 - 70;
constexpr int kClearLeft = 860;
// Left of the clear button, in the free end of the tab row.
constexpr QRect kHold(kClearLeft - 100, 8, 95, 25);
// Each tool ends 5 px left of its neighbour: Hold spans 760–855, this one 625–755.
constexpr QRect kOpeningMarks(kHold.left() - 135, 8, 130, 25);
constexpr QRect kScopePng(kOpeningMarks.left() - 65, 8, 60, 25);
// PNG spans 560–620 and CSV 495–555.
constexpr QRect kScopeCsv(kScopePng.left() - 65, 8, 60, 25);

// Makes one named child at `at` with its text and tip; only the four scope tools go through here,
// not the clear and settings buttons.
QPushButton *tool(QWidget *central, const char *name, QRect at, const QString &text, const QString &tip)
{
    auto *b = makeChild<QPushButton>(central, name, at);
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TabRow::TabRow(QWidget *central)
{
    ClearButton = makeChild<QPushButton>(central, "ClearButton", {kClearLeft, 8, 110, 25});
    ClearButton->setText(QStringLiteral("Сброс графиков"));
    ButtonHold = tool(central, "ButtonHold", kHold, QCoreApplication::translate("brx::FormMain", "Freeze"), QCoreApplication::translate("brx::FormMain", "Hold the scope still while the bench streams"));
    ButtonHold->setCheckable(true);
    ButtonOpeningMarks = tool(central, "ButtonOpeningMarks", kOpeningMarks, QCoreApplication::translate("brx::FormMain", "Opening points"),
                              QCoreApplication::translate("brx::FormMain", "Mark where each injector opens on its trace"));
    ButtonOpeningMarks->setCheckable(true);
    ButtonScopePng = tool(central, "ButtonScopePng", kScopePng, QStringLiteral("PNG"),
                          QCoreApplication::translate("brx::FormMain", "The scope as it is shown, as a picture (PNG)"));
    ButtonScopeCsv =
        tool(central, "ButtonScopeCsv", kScopeCsv, QStringLiteral("CSV"), QCoreApplication::translate("brx::FormMain", "The curves on the scope to a CSV file"));
    BitBtnSetup = makeChild<QPushButton>(central, "BitBtnSetup", {kSetupLeft, 8, 70, 25});
    BitBtnSetup->setText(QStringLiteral("⚙"));
    BitBtnSetup->setToolTip(QStringLiteral("Настройка"));
}

void TabRow::placeIn(PageLayout &layout) const
{
    // The settings button is included so that it stays at the right end too.
    for (QPushButton *b : {ClearButton, ButtonHold, ButtonOpeningMarks, ButtonScopePng, ButtonScopeCsv, BitBtnSetup})
        layout.place(b, Anchor::Top | Anchor::Right);
}

void TabRow::showFor(int index) const
{
    // The settings button is left out of this loop, so it stays visible on every page.
    for (QPushButton *b : {ClearButton, ButtonHold, ButtonOpeningMarks, ButtonScopePng, ButtonScopeCsv})
        b->setVisible(index == 0);
}

} // namespace brx
