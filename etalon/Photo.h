#pragma once

#include <QString>

#include <QThreadPool>

#include <functional>
#include <memory>

class QWidget;

namespace brx {

namespace store {
class Table;
}

class FormImage;
class PhotoBox;

// What the file dialog for choosing a photo is asked to show. The filter is in
// the form the file dialogs take ("JPG, JPEG, PNG (*.jpg *.jpeg *.png);;All (*)").
struct PhotoFileRequest {
    QString title, filter, defaultSuffix, folder;
};
// Asks for a file; an empty answer means the user cancelled.
using ChoosePhotoFile = std::function<QString(QWidget *parent, const PhotoFileRequest &)>;

// Turns a "Name|patterns|Name|patterns" filter list into the file dialogs'
// form; "*.*" means every file.
QString dialogFilter(const QString &pipeFilter);

// The photo of the current etalon on the Etalon page: shown in the page's
// picture box, replaced by a file the user picks, opened full size in the viewer.
// The handlers throw on failure; the page runs them through guarded().
class EtalonPhoto {
public:
    ~EtalonPhoto();
    // `choose` empty: a file dialog of our own.
    EtalonPhoto(store::Table &etalons, PhotoBox &box, QString photoFolder, ChoosePhotoFile choose = {});

    // The viewer window exists from the program's start on; until then there is none.
    void setViewer(FormImage *viewer);

    // Shows the current etalon's photo in the box; an etalon without one empties it.
    // The photo passes through the working file, which the viewer opens later.
    // The picture is decoded on a thread of its own and put in the box when it
    // is ready, so that stepping through etalons with big photos never stalls
    // the screen; a photo whose etalon is no longer current by then is dropped.
    // Failing to write the working file throws here; a photo that is no
    // picture goes to the error display once decoding found it out, and the
    // box then keeps what it showed.
    void showEtalonPhoto();
    // Where a photo that cannot be decoded is reported.
    void setErrorDisplay(std::function<void(const QString &)> display);
    // Waits for the photo being decoded and shows it (or reports it) now.
    void finishShowing();
    bool isDecoding() const { return m_pending != 0; }
    // The right button released over the box: a new photo from a file.
    void ImageEtMouseUp(Qt::MouseButton button);
    // A double-click on the box: the photo full size in the viewer.
    void ViewPictureClick();

    // Relative, so it lands in the working folder of the process.
    static constexpr const char *kWorkingFile = "pic1.jpg";

    static PhotoFileRequest fileRequest(const QString &photoFolder);
    static QString chooseWithDialog(QWidget *parent, const PhotoFileRequest &request);

private:
    store::Table &m_etalons;
    PhotoBox &m_box;
    QString m_photoFolder;
    ChoosePhotoFile m_choose;
    FormImage *m_viewer = nullptr;

    // `refusal`: why a picture that did not decode was refused, where that is known.
    void decoded(quint64 request, const QImage &picture, const QString &refusal);
    std::function<void(const QString &)> m_errorDisplay;
    QThreadPool m_decoder;
    // Decoded pictures come back through this object's event queue; it goes
    // with this class, so a late one never reaches a class that is gone.
    std::unique_ptr<QObject> m_receiver;
    quint64 m_request = 0; // the latest photo asked for
    quint64 m_pending = 0; // the photo being decoded, 0 for none
};

} // namespace brx
