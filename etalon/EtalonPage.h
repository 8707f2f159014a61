#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

namespace brx {

class TimerFactory;

class Chart;
class ChartSeries;
class DataSource;
class DBFind;
class DBGrid;
class DBMemo;
class DBNavigator;
class DBRadioGroup;
class EtalonPhoto;
class FormImage;
class Messages;
class PhotoBox;
class ScopeModel;
struct PhotoFileRequest;
namespace store { class Table; }

// What the Etalon page works with besides its own widgets.
struct EtalonPageContext {
    store::Table *etalons = nullptr;  // TableEt
    store::Table *settings = nullptr; // TableBrovo: the etalon colour
    Messages *messages = nullptr;
    // What the scope shows: the etalon shown goes there with its name label,
    // and a new etalon is made of the trace of injector channel 1 there.
    ScopeModel *scope = nullptr;
    // Where the photo file dialog starts.
    QString photoFolder;
    // Asks for a photo file (empty: cancelled); unset, a file dialog.
    std::function<QString(QWidget *, const PhotoFileRequest &)> choosePhoto;
    // The timers the find field reads ahead on; none: the first keystroke reads.
    TimerFactory *timers = nullptr;
};

// The Etalon page: the library of reference curves in a grid with its
// navigator, the current etalon's curve on the etalon chart and in the scope
// model (which the scope draws), its comment, injector type and photo;
// "Новый эталон" makes an etalon of the trace of channel 1.
class EtalonPage : public QObject {
    Q_OBJECT
public:
    EtalonPage(QWidget *page, const EtalonPageContext &context);
    ~EtalonPage() override;

    // The current etalon changed (the etalon table's after-scroll reaction):
    // the photo, the name label and the curve here and in the scope model. A photo
    // that cannot be shown is reported after the rest was shown, so that the
    // name and curve never stay those of the etalon before.
    void showCurrentEtalon();
    // "Новый эталон".
    void AddEtalonClick();
    // The page was opened: its time axis ends there (ms).
    void setTimeAxisEnd(double ms);
    // The photo viewer, once the program made it.
    void setViewer(FormImage *viewer);
    // The photo of the current etalon, decoded behind the page.
    EtalonPhoto &photo() { return *m_photo; }

    Chart *ChartEtalon;
    ChartSeries *SeriesExamleEtalon;
    QLabel *Label2EtalonName;
    DataSource *DataSourceEt;
    // Narrows the library to the etalons whose name, car or engine hold its text.
    DBFind *EditFindEtalon;
    DBGrid *DBGridEt;
    DBNavigator *DBNavigator2;
    DBRadioGroup *DBRadioGroup1;
    DBMemo *DBMemo1;
    QPushButton *AddEtalon;
    PhotoBox *ImageEt;

    // How often the current etalon was shown; for tests of the wiring.
    int shownCount() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitTimeAxis();
    // Both name labels from the current record (also while it is being renamed).
    void showName();
    // The chart's name label between its left edge and the chart's title: a
    // name that does not fit there is cut short, whole in its tip.
    void fitName();

    EtalonPageContext m_ctx;
    std::unique_ptr<EtalonPhoto> m_photo;
    QString m_name; // the name label's whole text
    int m_shown = 0;
};

} // namespace brx
