#include "etalon/Photo.h"

#include "etalon/PhotoBox.h"
#include "etalon/ViewImage.h"
#include "store/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>
#include <utility>

namespace brx {

namespace {

QString shown(const QString &file) { return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()); }

[[noreturn]] void fail(const char *source, const QString &file)
{
    throw std::runtime_error(QCoreApplication::translate("EtalonPhoto", source).arg(shown(file)).toStdString());
}

} // namespace

QString dialogFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

EtalonPhoto::EtalonPhoto(store::Table &etalons, PhotoBox &box, QString photoFolder, ChoosePhotoFile choose)
    : m_etalons(etalons), m_box(box), m_photoFolder(std::move(photoFolder)),
      m_choose(choose ? std::move(choose) : ChoosePhotoFile(&EtalonPhoto::chooseWithDialog)),
      m_receiver(std::make_unique<QObject>())
{
    // One photo at a time: a newer one waits behind, an older one is dropped when done.
    m_decoder.setMaxThreadCount(1);
}

EtalonPhoto::~EtalonPhoto() { m_decoder.waitForDone(); }

void EtalonPhoto::setErrorDisplay(std::function<void(const QString &)> display) { m_errorDisplay = std::move(display); }

void EtalonPhoto::setViewer(FormImage *viewer) { m_viewer = viewer; }

PhotoFileRequest EtalonPhoto::fileRequest(const QString &photoFolder)
{
    return {QStringLiteral("Фото эталона"), dialogFilter(QStringLiteral("JPG, JPEG, PNG|*.jpg;*.jpeg;*.png|All|*.*")),
            QStringLiteral("jpg"), photoFolder};
}

QString EtalonPhoto::chooseWithDialog(QWidget *parent, const PhotoFileRequest &request)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void EtalonPhoto::showEtalonPhoto()
{
    const QByteArray bytes = m_etalons.blob(store::etalons::Photo);
    // Whatever is still being decoded belongs to an etalon shown before; what
    // has not started yet is not started at all, so that stepping quickly
    // through big photos never leaves the latest one waiting behind them.
    const quint64 request = ++m_request;
    m_decoder.clear();
    m_pending = 0;
    if (bytes.isEmpty()) {
        // The working file keeps the last photo shown; nothing reads it while the box is empty.
        m_box.clear();
        return;
    }
    const QString file = QString::fromLatin1(kWorkingFile);
    // A scratch copy for the decoder and the viewer: no need to wait for the disk.
    QFile out(file);
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() && out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError)
        fail(QT_TRANSLATE_NOOP("EtalonPhoto",
                               "The etalon's photo cannot be written to the file \"%1\", so it cannot be shown. "
                               "Make sure the folder allows making and changing files and the disk has free space, "
                               "then try again."),
             file);
    // The bytes just written are the file's content; decoding them needs no second read.
    const QSize size = m_box.size();
    const qreal dpr = m_box.devicePixelRatioF();
    m_pending = request;
    QObject *receiver = m_receiver.get();
    m_decoder.start([this, receiver, request, bytes, size, dpr] {
        const QImage picture = readPictureData(bytes, size, dpr);
        const QString refusal = picture.isNull() ? beyondReadLimit(bytes) : QString();
        QMetaObject::invokeMethod(
            receiver, [this, request, picture, refusal] { decoded(request, picture, refusal); }, Qt::QueuedConnection);
    });
}

void EtalonPhoto::decoded(quint64 request, const QImage &picture, const QString &refusal)
{
    if (request == m_pending)
        m_pending = 0;
    if (request != m_request)
        return;
    if (picture.isNull()) {
        const QString text =
            !refusal.isEmpty()
                ? refusal
                : QCoreApplication::translate("EtalonPhoto",
                                              "The etalon's photo is not a picture this program can show "
                                              "(file \"%1\"). Choose another photo for the etalon: a JPEG or PNG file.")
                      .arg(shown(QString::fromLatin1(kWorkingFile)));
        if (m_errorDisplay)
            m_errorDisplay(text);
        return;
    }
    m_box.setPicture(picture);
}

void EtalonPhoto::finishShowing()
{
    m_decoder.waitForDone();
    QCoreApplication::sendPostedEvents(m_receiver.get(), QEvent::MetaCall);
}

void EtalonPhoto::ImageEtMouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // A photo belongs to an etalon: with none there is nothing to give it to.
    if (m_etalons.state() == store::TableState::Browse && m_etalons.isEmpty())
        return;
    const QString file = m_choose(m_box.window(), fileRequest(m_photoFolder));
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        fail(QT_TRANSLATE_NOOP("EtalonPhoto",
                               "The file \"%1\" cannot be read, so the etalon's photo stays as it was."),
             file);
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        fail(QT_TRANSLATE_NOOP("EtalonPhoto",
                               "The file \"%1\" cannot be read, so the etalon's photo stays as it was."),
             file);
    in.close();

    const bool wasBrowsing = m_etalons.state() == store::TableState::Browse;
    m_etalons.edit();
    try {
        m_etalons.setBlob(store::etalons::Photo, bytes);
        m_etalons.post();
    } catch (...) {
        // A refused photo must not leave the etalon half edited behind the page's back.
        if (wasBrowsing && m_etalons.state() == store::TableState::Edit)
            m_etalons.cancel();
        throw;
    }
    showEtalonPhoto();
}

void EtalonPhoto::ViewPictureClick()
{
    // A photo on its way counts: the box is empty only for want of a moment.
    if (isDecoding())
        finishShowing();
    if (m_box.isEmpty() || !m_viewer)
        return;
    m_viewer->open(m_etalons.asString(store::etalons::Injector), QString::fromLatin1(kWorkingFile));
}

} // namespace brx
