#pragma once

class QPushButton;
class QWidget;

namespace brx {

class PageLayout;

// The buttons at the right end of the tab row: the scope's own tools, shown
// with the Terminal page only, and the settings button. Toggles and tools
// take no focus, so that the keyboard stays the bench keypad's.
struct TabRow {
    // Made on `central` at their design places.
    explicit TabRow(QWidget *central);
    // They keep their place at the right end of the tab row.
    void placeIn(PageLayout &layout) const;
    // The page `index` of the page control is shown.
    void showFor(int index) const;

    QPushButton *ClearButton = nullptr;
    // Checkable: the scope held still while the bench streams.
    QPushButton *ButtonHold = nullptr;
    // Checkable: each trace's opening point marked on the scope.
    QPushButton *ButtonOpeningMarks = nullptr;
    // The scope as it is shown, saved as a picture.
    QPushButton *ButtonScopePng = nullptr;
    // The curves on the scope saved as CSV.
    QPushButton *ButtonScopeCsv = nullptr;
    QPushButton *BitBtnSetup = nullptr;
};

} // namespace brx
