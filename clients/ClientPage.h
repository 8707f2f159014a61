#pragma once

#include "diagnosis/Tolerances.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace brx {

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
    // Asks where to save an export, proposing a file name; empty: not saved.
    std::function<QString(const QString &proposed)> chooseExportFile;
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
    // One line that says a new visit was stored without curves.
    QLabel *LabelNoCurves;
    QPushButton *BitBtnReport;
    QPushButton *BitBtnEmail;

    int visitSelections() const { return m_visitSelections; }

private:
    // The current visit read with its curves; none while there is none.
    std::optional<store::Record> currentVisit() const;

    ClientPageContext m_ctx;
    int m_visitSelections = 0;
    qint64 m_withoutCurves = 0; // the visit just stored without curves; 0: none
};

} // namespace brx
