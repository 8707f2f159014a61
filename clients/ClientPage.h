#pragma once

#include "diagnosis/Tolerances.h"

#include <QDate>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace brx {

class TimerFactory;

class DataSource;
class DiagnosisGrid;
class FlowGrid;
class DBFind;
class DBGrid;
class DBMemo;
class DBNavigator;
class Messages;
class ScopeModel;
struct DeviceState;
namespace store {
class Database;
class Record;
class Table;
} // namespace store

// What the Client page works with besides its own widgets.
struct ClientPageContext {
    store::Table *clients = nullptr; // TableKl
    store::Table *visits = nullptr;  // TableData
    Messages *messages = nullptr;
    // What the scope shows, which a new visit keeps, and the bench's
    // channels the traces belong to.
    const ScopeModel *scope = nullptr;
    std::function<const DeviceState &()> device;
    // Whether visits of earlier days may be changed (the settings dialog says).
    std::function<bool()> pastDatesAllowed;
    // The store the visit's curves are read from for their diagnosis (none:
    // no diagnosis shown), and the workshop's tolerances it is judged by.
    store::Database *db = nullptr;
    std::function<diagnosis::Tolerances()> tolerances;
    // Asks where to save an export, proposing a file name (its suffix says
    // what kind of file); empty: not saved.
    std::function<QString(const QString &proposed)> chooseExportFile;
    // A visit's curves (by its key) drawn as a picture; unset: not offered.
    std::function<QImage(qint64 visitKey)> visitCurvesImage;
    // The timers the find field reads ahead on; none: the first keystroke reads.
    TimerFactory *timers = nullptr;
};

// The Client page: the clients (one per car) with their visits, the visit's
// comment and flow figures. Choosing a client lists its visits; choosing a
// visit shows its figures; a new visit keeps the curves on the scope at that
// moment.
class ClientPage : public QObject {
    Q_OBJECT
public:
    ClientPage(QWidget *page, const ClientPageContext &context);
    ~ClientPage() override;

    // A new client (the client table's after-insert reaction): today's date,
    // an empty registration number; it stays unposted for the user to fill.
    void clientInsert();
    // The current client changed (the client table's after-scroll reaction,
    // and once at start-up): list its visits, then show the visit now current.
    void clientSelection();
    // A new visit (the visit table's after-insert reaction): the moment, the
    // client's number and the curves on the scope, posted at once.
    void visitInsert();
    // The current visit changed.
    void visitSelection();
    // The current visit's injectors judged anew (its flows were stored, or
    // the tolerances changed).
    void diagnosisChange();
    // The current visit's curves and flows to a CSV file (the form
    // brx-diagnose reads), where the user chooses; throws when it cannot be written.
    void exportCurves();
    // The current visit's curves as a PNG picture, where the user chooses.
    void exportCurvesImage();
    // The curves on the scope now (each channel's trace as shown, the
    // etalon) to a CSV file where the user chooses, named after the current
    // client and today.
    void exportScopeCurves();
    // A picture (the scope as it is shown) to a PNG file where the user
    // chooses, named after the current client and that date.
    void exportImage(const QImage &image, const QDate &date);
    // What the grids hold typed goes into the records, as a click on one of
    // the page's buttons makes it go: before an action started from the
    // keyboard. False when a text was refused (its error shown).
    bool commitTyping();

    DataSource *DataSourceKl;
    DataSource *DataSourceData;
    // Narrows the list to the clients whose number, car, injector, e-mail or
    // comment hold its text.
    DBFind *EditFindClient;
    DBGrid *DBGridKlient;
    DBNavigator *DBNavigator1;
    QLabel *LabelVisits;
    DBGrid *DBGridData;
    DBNavigator *DBNavigator3;
    QLabel *LabelComment;
    DBMemo *DBMemo2;
    QLabel *LabelFlow;
    // The flow grid StringGrid1.
    FlowGrid *Flows;
    // The current visit's injectors judged, a row each.
    QLabel *LabelDiagnosis;
    DiagnosisGrid *GridDiagnosis;
    QPushButton *BitBtnExport;
    QPushButton *BitBtnPng;
    // One line that says a new visit was stored without curves.
    QLabel *LabelNoCurves;
    QPushButton *BitBtnReport;
    QPushButton *BitBtnEmail;
    // The current visit's kept report, and the folder of the kept reports.
    QPushButton *BitBtnKeptReport;
    QPushButton *BitBtnReportsFolder;

    int visitSelections() const { return m_visitSelections; }

private:
    // The current visit read with its curves; none while there is none.
    std::optional<store::Record> currentVisit() const;
    // Writes an export whole; throws with a message naming the file.
    static void writeExport(const QString &file, const QByteArray &bytes);
    // Before a new visit: the client it belongs to is stored first (a new
    // client gets its number only then); refused without a client.
    bool prepareVisitInsert();
    // The current client's registration number; empty without one.
    QString currentNumber() const;

    ClientPageContext m_ctx;
    int m_visitSelections = 0;
    qint64 m_withoutCurves = 0; // the visit just stored without curves; 0: none
};

} // namespace brx
