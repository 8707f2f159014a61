#pragma once

#include "app/ActivationFilter.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace brx {

class ColourBar;
class DataSource;
class DBEdit;
class DBMemo;
class Messages;
namespace store { class Table; }

// What the settings dialog is built on; tests hand in their own.
struct SetupContext {
    // The program's version ("1.0.2.3"), empty when unknown; unset: the build's.
    std::function<QString()> version;
    // The executable whose name is the caption's title; empty: this program's.
    QString executableFile;
    // Asks for a colour, starting from `initial`; nothing when cancelled.
    // Unset: the system's colour dialog.
    std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)> chooseColour;
};

// What the caption shows of the version: the third and fourth of its four
// numbers ("2.3" for 1.0.2.3); "N/A" for no version or one of another form.
QString setupVersionText(const QString &version);
// The executable's name without folder and extension, all but its first
// character in lower case (BrX-Terminal.exe: Brx-terminal).
QString applicationTitle(const QString &executableFile);

// The settings dialog: the workshop's details for the reports, the line
// colours of the six channels and the etalon, and the switch that lets past
// visits be edited. A non-modal window made once and kept for the whole run;
// closing only hides it.
//
// It works on the single record of the settings table: each activation puts
// that record into edit; a chosen colour is stored at once, the typed details
// when the dialog closes.
class FormSetup : public QWidget {
    Q_OBJECT
public:
    FormSetup(store::Table &settings, Messages &messages, SetupContext context = {}, QWidget *parent = nullptr);
    ~FormSetup() override;

    // Opens the dialog centred over that window (where it is left while it
    // stays open) and brings it to the front.
    void showOver(QWidget *mainWindow);

    // Whether the visits of past days may be edited; off at every start, never stored.
    bool pastDatesAllowed() const;
    // The workshop's details were typed since the last activation.
    bool isModified() const { return m_modified; }

    // Each activation: the caption with the version, the colours of the
    // settings row on the bars, and the row put into edit.
    void FormActivate();
    // "Базовые цвета": the program's first colours, stored at once.
    void Button1Click();
    // A mouse button released over a bar (0..5 the channels, 6 the etalon):
    // the chosen colour goes to the bar and is stored at once.
    void ShapeMouseUp(int bar);

signals:
    // The "Update" button: the bench's firmware is to be updated.
    void updateRequested();
    // The mail account button: the mail account page is to be shown.
    void mailAccountRequested();
    // The dialog was closed (what it changed is stored).
    void closed();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildWindow();
    void FormClose();
    void typed() { m_modified = true; }

    store::Table &m_settings;
    Messages &m_messages;
    SetupContext m_ctx;
    DataSource *m_source = nullptr;
    bool m_modified = false;
    QColor m_lastChosen = Qt::black;
    ActivationFilter m_activation; // the program's window active before this one

    QLabel *Label1 = nullptr;
    DBMemo *DBMemo1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label10 = nullptr;
    DBEdit *DBEdit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label9 = nullptr;
    std::array<ColourBar *, 7> m_bars{}; // Shape1..Shape6, ShapeEt
    QPushButton *Button1 = nullptr;
    QFrame *PanelUpdate = nullptr;
    QLabel *Label12 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *ButtonMail = nullptr; // opens the mail account page
};

} // namespace brx
