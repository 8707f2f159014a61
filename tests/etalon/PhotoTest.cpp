/*
 * Drives the etalon photo behaviour end to end against a new store holding two etalons. The
 * fixture routes the box's mouse signals into EtalonPhoto and swaps the file dialog for a chooser
 * that returns `answer` and records each request in `asked`. A typical test picks a file with
 * choosePhoto(), which presses the right button and waits in finishShowing() for the decode. It
 * then compares the stored blob, the working file pic1.jpg and the box's picture. Tests needing an
 * unwritable folder or store file use forbidWriting() and skip where it cannot be enforced.
 */
#include "PhotoTestSupport.h"
#include "tests/support/RecordedMessages.h"

#include "etalon/Photo.h"
#include "etalon/PhotoBox.h"
#include "etalon/ViewImage.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "widgets/Make.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace brx;
using namespace brx::test;
using store::Table;
using store::TableState;

namespace {

// The photo part of the Etalon page on a fresh store, wired as the page wires
// it: box events and the showing run through guarded(), so errors land in
// `messages`. The process works in a folder of its own for the working file.
class EtalonPhotoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("work")));
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("files")));
        workFolder = tmp.filePath(QStringLiteral("work"));
        previousFolder = QDir::currentPath();
        // The working file pic1.jpg is expected in workFolder, so the test runs with it as the
        // current folder; the old one is kept for TearDown to restore.
        ASSERT_TRUE(QDir::setCurrent(workFolder));
        base = tmp.filePath(QStringLiteral("Base"));
        store::Database::create(base);
        db.open(base);
        etalons.open();
        // Two etalons, so that next() and the stepping tests have a second record; each
        // insert/setString/post makes one complete record.
        for (const char *name : {"A 0280 155 000", "B 0445 110 000"}) {
            etalons.insert();
            etalons.setString(store::etalons::Injector, QString::fromLatin1(name));
            etalons.post();
        }
        // Back to the first etalon, the one each test gives a photo unless it steps on.
        etalons.first();

        page.resize(400, 300);
        // Each lambda only forwards to the EtalonPhoto handler inside guarded(): a release reaches
        // ImageEtMouseUp, a double click ViewPictureClick.
        QObject::connect(box, &PhotoBox::mouseUp, [this](Qt::MouseButton b) {
            guarded(messages, [&] { photo.ImageEtMouseUp(b); });
        });
        QObject::connect(box, &PhotoBox::doubleClicked, [this] { guarded(messages, [&] { photo.ViewPictureClick(); }); });
        // The viewer is the fixture's own window so tests can inspect it; errors EtalonPhoto
        // reports by itself go to the same `messages`.
        photo.setViewer(&viewer);
        photo.setErrorDisplay([this](const QString &text) { messages.error(text); });
    }

    void TearDown() override
    {
        // Writing is restored before `tmp` is destroyed, otherwise an immutable or read-only entry
        // would stop the temporary folder from being removed.
        allowWriting();
        QDir::setCurrent(previousFolder);
    }

    void allowWriting()
    {
        // Undoes each immutable mark forbidWriting set, then gives the owner full rights on the
        // work folder and read/write on the store file, whether or not a test changed them.
        for (const QString &path : immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        immutable.clear();
        QFile::setPermissions(workFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(store::Database::fileIn(base), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Takes the right to write away: the permissions, and where they do not
    // bind (root) the file system's immutable mark. False when neither works here.
    bool forbidWriting(const QString &path, QFileDevice::Permissions readOnly, const std::function<bool()> &writes)
    {
        QFile::setPermissions(path, readOnly);
        // chattr is tried only when the permissions alone did not stop writing, and the path is
        // remembered only when chattr succeeded, so allowWriting undoes just those marks.
        if (writes() && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0)
            immutable << path;
        // writes() is asked again, so the result tells whether either step really took effect and
        // the caller can skip instead of fail.
        return !writes();
    }

    QString file(const char *name) const { return tmp.filePath(QStringLiteral("files/") + QString::fromLatin1(name)); }
    // Each JPEG is a red/blue picture saved under files/, so hue() checks can tell a mirrored or
    // cropped result.
    QString jpeg(const char *name, QSize size) { return savePicture(file(name), twoHalves(size)); }

    // Shows the current etalon's photo and waits for its decoding; false when
    // anything was reported.
    bool show()
    {
        // Counted against the errors already recorded, so earlier messages in the test do not
        // count; finishShowing() is needed because the decode completes after showEtalonPhoto
        // returns.
        const qsizetype before = messages.errors.size();
        guarded(messages, [&] { photo.showEtalonPhoto(); });
        photo.finishShowing();
        return messages.errors.size() == before;
    }
    // 90,90 lies inside the 180×198 box, so the release counts as over it.
    void rightClick() { QTest::mouseRelease(box, Qt::RightButton, {}, {90, 90}); }
    // The right button on the box with the user picking `path` (empty: Cancel).
    void choosePhoto(const QString &path)
    {
        // The chooser hands `answer` back on the right click; finishShowing() then lets the chosen
        // photo's decode reach the box before the test looks.
        answer = path;
        rightClick();
        photo.finishShowing();
    }
    // storedPhoto reads the current record's blob; workingFile and workingFileExists look at
    // pic1.jpg in the work folder.
    QByteArray storedPhoto() const { return etalons.blob(store::etalons::Photo); }
    QByteArray workingFile() const { return bytesOf(QDir(workFolder).filePath(QStringLiteral("pic1.jpg"))); }
    bool workingFileExists() const { return QFileInfo::exists(QDir(workFolder).filePath(QStringLiteral("pic1.jpg"))); }

    // Members are built in declaration order: `etalons` needs `db`, `box` needs `page`, and
    // `photo` needs `etalons`, `box` and `photoFolder`, so none may move above what it uses.
    QTemporaryDir tmp;
    QString workFolder, previousFolder, base;
    store::Database db{QStringLiteral("BrX_PhotoTest")};
    Table etalons{db, store::etalonTable()};
    RecordedMessages messages;
    QWidget page;
    PhotoBox *box = makeChild<PhotoBox>(&page, "ImageEt", {200, 10, 180, 198});
    FormImage viewer;
    std::vector<PhotoFileRequest> asked;
    QString answer;
    const QString photoFolder = QStringLiteral("/opt/brx-terminal");
    // Stands in for the file dialog: checks that it would be parented to the page, records the
    // request and returns the prepared answer, empty meaning Cancel.
    EtalonPhoto photo{etalons, *box, photoFolder, [this](QWidget *parent, const PhotoFileRequest &r) {
                          EXPECT_EQ(parent, &page);
                          asked.push_back(r);
                          return answer;
                      }};
    QStringList immutable;
};

TEST_F(EtalonPhotoTest, EtalonWithoutPhotoShowsAnEmptyBoxAndOpensNoViewer)
{
    // With no blob, showing reports nothing, leaves the box empty and writes no working file; the
    // double click then has nothing to open.
    EXPECT_TRUE(show());
    EXPECT_TRUE(box->isEmpty());
    EXPECT_FALSE(workingFileExists());
    QTest::mouseDClick(box, Qt::LeftButton, {}, {90, 90});
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
}

TEST_F(EtalonPhotoTest, ChosenPhotoIsStoredShownAndOpensInTheViewerWithAOnePixelMargin)
{
    const QString a = jpeg("a.jpg", {640, 480});
    choosePhoto(a);
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(storedPhoto(), bytesOf(a));
    EXPECT_EQ(workingFile(), bytesOf(a));
    ASSERT_FALSE(box->isEmpty());
    // Column 2 is in the red left half and width−3 in the blue right half, so the box holds the
    // picture unmirrored.
    EXPECT_EQ(hue(box->picture().pixel(2, 100)), 'r');
    EXPECT_EQ(hue(box->picture().pixel(box->picture().width() - 3, 100)), 'b');

    QTest::mouseDClick(box, Qt::LeftButton, {}, {90, 90});
    ASSERT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("A 0280 155 000"));
    // 642×482 is the 640×480 picture plus one pixel on each side, with the picture placed at 1,1.
    EXPECT_EQ(viewer.size(), QSize(642, 482));
    EXPECT_EQ(viewer.Image1->geometry(), QRect(1, 1, 640, 480));
    EXPECT_EQ(viewer.Image1->picture().size(), QSize(640, 480));

    // The photo stays with the etalon: a fresh look at the record shows it again.
    box->clear();
    // Re-reading the record after clearing the box proves the photo comes from the store, not from
    // what was already shown.
    etalons.refresh();
    EXPECT_TRUE(show());
    EXPECT_FALSE(box->isEmpty());
}

TEST_F(EtalonPhotoTest, PhotoIsToldByItsContentNotItsName)
{
    // A PNG under a .jpg name, as the working file always is.
    const QString png = savePicture(file("really-png.jpg"), twoHalves({300, 200}), "PNG");
    // PNG content under a .jpg name still decodes, in the box and at its full 300×200 in the
    // viewer.
    choosePhoto(png);
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(box->isEmpty());
    EXPECT_EQ(hue(box->picture().pixel(2, 10)), 'r');
    QTest::mouseDClick(box, Qt::LeftButton, {}, {90, 90});
    EXPECT_EQ(viewer.Image1->picture().size(), QSize(300, 200));
}

TEST_F(EtalonPhotoTest, NewFileReplacesTheOldPhotoCompletely)
{
    const QString big = jpeg("big.jpg", {1200, 900});
    const QString small = jpeg("small.jpg", {200, 300});
    // The second file is smaller, so a blob or working file only partly overwritten would differ
    // from it.
    ASSERT_GT(bytesOf(big).size(), bytesOf(small).size());
    choosePhoto(big);
    choosePhoto(small);
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedPhoto(), bytesOf(small));
    EXPECT_EQ(workingFile(), bytesOf(small));
    EXPECT_EQ(box->picture().size(), QSize(180, 270)) << "decoded for the box, 2 : 3 as the new photo";
    // The second etalon never got a photo: the choice wrote only to the current record.
    etalons.next();
    EXPECT_TRUE(storedPhoto().isEmpty()) << "the photo went to another etalon";
}

TEST_F(EtalonPhotoTest, CancelledOrUnreadableChoiceChangesNothing)
{
    const QString a = jpeg("a.jpg", {640, 480});
    choosePhoto(a);
    const QByteArray before = storedPhoto();
    const QImage shown = box->picture();

    // An empty answer (Cancel), a missing file and a folder: each must leave Browse state, blob
    // and box as they were; Cancel reports nothing, the others exactly one error naming the path
    // with native separators.
    for (const QString &choice : {QString(), file("missing.jpg"), tmp.filePath(QStringLiteral("files"))}) {
        // Cleared each round so the count checks only this choice.
        messages.errors.clear();
        choosePhoto(choice);
        EXPECT_EQ(etalons.state(), TableState::Browse) << choice.toStdString();
        EXPECT_EQ(storedPhoto(), before) << choice.toStdString();
        EXPECT_TRUE(box->picture() == shown) << choice.toStdString();
        if (choice.isEmpty()) {
            EXPECT_TRUE(messages.errors.isEmpty());
        } else {
            ASSERT_EQ(messages.errors.size(), 1) << choice.toStdString();
            EXPECT_TRUE(messages.errors[0].contains(QDir::toNativeSeparators(choice))) << messages.errors[0].toStdString();
        }
    }
}

TEST_F(EtalonPhotoTest, WorkingFileKeepsTheLastPhotoShownWhenTheNextEtalonHasNone)
{
    const QString a = jpeg("a.jpg", {640, 480});
    choosePhoto(a);
    // Showing B, which has no photo, empties the box but leaves pic1.jpg holding A's bytes.
    etalons.next();
    EXPECT_TRUE(show());
    EXPECT_TRUE(box->isEmpty());
    EXPECT_EQ(workingFile(), bytesOf(a));
    QTest::mouseDClick(box, Qt::LeftButton, {}, {90, 90});
    EXPECT_FALSE(viewer.isVisible()) << "B has no photo to view";
}

TEST_F(EtalonPhotoTest, APhotoStillBeingDecodedWhenTheNextEtalonIsShownNeverReachesTheBox)
{
    choosePhoto(jpeg("a.jpg", {640, 480}));
    etalons.next();
    choosePhoto(jpeg("b.jpg", {300, 400}));
    const QImage ofB = box->picture();
    // B's 300×400 decodes at 180×240 (scale 0.6 to cover 180 wide), a 3 : 4 ratio that tells it
    // apart from A's 4 : 3.
    ASSERT_EQ(ofB.size().width() * 4, ofB.size().height() * 3);

    // Stepping on before A's photo is decoded: B's photo, then nothing, stays.
    etalons.first();
    // Each showEtalonPhoto only starts a decode; showing B right after A must drop A's result, so
    // once finishShowing() waits, B's picture is in the box.
    ASSERT_TRUE(guarded(messages, [&] { photo.showEtalonPhoto(); }));
    etalons.next();
    ASSERT_TRUE(guarded(messages, [&] { photo.showEtalonPhoto(); }));
    photo.finishShowing();
    EXPECT_TRUE(box->picture() == ofB);

    etalons.first();
    ASSERT_TRUE(guarded(messages, [&] { photo.showEtalonPhoto(); }));
    // An inserted record has no photo: showing it while a decode is pending must leave the box
    // empty, nothing decoding and no error.
    etalons.insert(); // a new etalon: no photo
    ASSERT_TRUE(guarded(messages, [&] { photo.showEtalonPhoto(); }));
    photo.finishShowing();
    EXPECT_TRUE(box->isEmpty());
    EXPECT_FALSE(photo.isDecoding());
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(EtalonPhotoTest, FileThatIsNoPictureIsStoredAsItIsThenReportedWithTheBoxUnchanged)
{
    choosePhoto(jpeg("a.jpg", {640, 480}));
    const QImage shown = box->picture();
    const QByteArray text("Injector 0280 155 000\r\nnot a picture \xff\xd8 at all\n");
    // The text is stored byte for byte; only decoding the working file fails, reported once naming
    // pic1.jpg, with A's picture kept in the box.
    choosePhoto(writeBytes(file("notes.jpg"), text));

    EXPECT_EQ(storedPhoto(), text);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("pic1.jpg"))) << messages.errors[0].toStdString();
    EXPECT_TRUE(box->picture() == shown);

    // Showing it again reports it again and still does not fall over.
    EXPECT_FALSE(show());
    EXPECT_EQ(messages.errors.size(), 2);
    EXPECT_EQ(storedPhoto(), text);
}

TEST_F(EtalonPhotoTest, APhotoBeyondThePictureReadersMemoryLimitSaysSoInTheBoxAndInTheViewer)
{
    // The reader's limit made small (1 MB), so that an ordinary photo is beyond it.
    struct Limit {
        // QImageReader's limit is in megabytes; the guard lowers it to 1 and its destructor
        // restores the old value even when an assertion returns early.
        int before = QImageReader::allocationLimit();
        Limit() { QImageReader::setAllocationLimit(1); }
        ~Limit() { QImageReader::setAllocationLimit(before); }
    } limit;
    // A kind of picture that is read whole before it is made smaller for the box.
    const QString big = savePicture(file("big.bmp"), twoHalves({1200, 1000})); // 4.6 MB decoded
    // Each message must name the picture's size and what fits: 1 MiB at 4 bytes a pixel is 262,144
    // pixels, given as 512 × 512. It must not call the file no picture.
    const auto expectTold = [](const QString &said) {
        EXPECT_TRUE(said.contains(QStringLiteral("1200 × 1000"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("512 × 512"))) << "what the limit allows: " << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("smaller"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("not a picture"))) << said.toStdString();
    };

    choosePhoto(big);
    // The bytes are stored although decoding fails; the error comes only from showing.
    EXPECT_EQ(storedPhoto(), bytesOf(big)) << "stored all the same";
    ASSERT_EQ(messages.errors.size(), 1);
    expectTold(messages.errors[0]);
    EXPECT_TRUE(box->isEmpty());

    // The viewer must refuse with the same explanation as a std::runtime_error and stay hidden.
    try {
        viewer.open(QStringLiteral("A"), big);
        ADD_FAILURE() << "the viewer opened a photo beyond the limit";
    } catch (const std::runtime_error &e) {
        expectTold(QString::fromStdString(e.what()));
    }
    EXPECT_FALSE(viewer.isVisible());

    // Within the limit a photo shows as ever, and a file that is no picture is told so.
    choosePhoto(jpeg("small.jpg", {300, 200}));
    EXPECT_FALSE(box->isEmpty());
    // 5,000,000 bytes is itself over 1 MiB yet holds no picture, so this error must say not a
    // picture rather than speak of size.
    choosePhoto(writeBytes(file("notes.png"), QByteArray(5000000, 'x')));
    ASSERT_EQ(messages.errors.size(), 2);
    EXPECT_TRUE(messages.errors[1].contains(QStringLiteral("not a picture"))) << messages.errors[1].toStdString();
}

TEST_F(EtalonPhotoTest, OnlyTheRightButtonAsksForAFileAndAsksWithTheFixedSettings)
{
    answer.clear();
    // Left and middle releases over the box must not call the chooser.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton})
        QTest::mouseRelease(box, b, {}, {90, 90});
    EXPECT_TRUE(asked.empty());

    rightClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Фото эталона"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("JPG, JPEG, PNG (*.jpg *.jpeg *.png);;All (*)"));
    EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("jpg"));
    EXPECT_EQ(asked[0].folder, photoFolder);
    // The static fileRequest builds the same request, so the page and the default dialog share the
    // filter.
    EXPECT_EQ(EtalonPhoto::fileRequest(photoFolder).filter, asked[0].filter);
}

TEST_F(EtalonPhotoTest, WithoutAnyEtalonNoFileIsAskedFor)
{
    // Both etalons removed: with no record, showing is silent and the right button asks for
    // nothing.
    etalons.remove();
    etalons.remove();
    ASSERT_TRUE(etalons.isEmpty());
    EXPECT_TRUE(show());
    EXPECT_TRUE(box->isEmpty());
    rightClick();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
}

TEST_F(EtalonPhotoTest, LargePhotoShowsQuicklyReducedInTheBoxAndFullSizeInTheViewer)
{
    // Grain at quality 80 makes the 6000×4000 JPEG heavy; the assertion checks it exceeds 2 MiB.
    const QString huge = savePicture(file("huge.jpg"), twoHalves({6000, 4000}, true), "JPEG", 80);
    const qint64 bytes = QFileInfo(huge).size();
    ASSERT_GT(bytes, 2 * 1024 * 1024);

    choosePhoto(huge);
    ASSERT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedPhoto().size(), bytes);
    // Decoded only as large as the box needs, never the 24 million pixels.
    const QSize inBox = box->picture().size();
    // At least 198 high; a width of at most 4×297 allows a device pixel ratio up to 4, 297 being
    // the width at ratio 1; 6000 : 4000 gives 1.5.
    EXPECT_GE(inBox.height(), 198);
    EXPECT_LE(inBox.width(), 4 * 297) << inBox.width();
    EXPECT_NEAR(double(inBox.width()) / inBox.height(), 1.5, 0.01);
    // Columns just inside each side must still be red and blue: the reduction neither mirrors nor
    // crops across the halves.
    EXPECT_EQ(hue(box->picture().pixel(3, inBox.height() / 2)), 'r');
    EXPECT_EQ(hue(box->picture().pixel(inBox.width() - 4, inBox.height() / 2)), 'b');
    EXPECT_TRUE(show());

    QTest::mouseDClick(box, Qt::LeftButton, {}, {90, 90});
    ASSERT_TRUE(viewer.isVisible());
    // The viewer gets the full 6000×4000 decode plus the margin, never shrunk.
    EXPECT_EQ(viewer.size(), QSize(6002, 4002));
    EXPECT_EQ(viewer.Image1->geometry(), QRect(1, 1, 6000, 4000));
    EXPECT_EQ(hue(viewer.Image1->picture().pixel(5990, 3990)), 'b');
}

TEST_F(EtalonPhotoTest, WorkingFolderWithoutWritingGivesAClearErrorNamingTheFile)
{
    // Store the photo before the folder loses the right to be written.
    choosePhoto(jpeg("a.jpg", {640, 480}));
    // With pic1.jpg gone and the box cleared, the next show must write the working file again,
    // into the folder about to become read-only.
    ASSERT_TRUE(QFile::remove(QDir(workFolder).filePath(QStringLiteral("pic1.jpg"))));
    box->clear();
    ASSERT_TRUE(messages.all().isEmpty());

    const QString probe = QDir(workFolder).filePath(QStringLiteral("probe"));
    // The probe tells whether a new file can still be created there, and is removed straight away.
    const auto writes = [&] {
        QFile f(probe);
        const bool ok = f.open(QIODevice::WriteOnly);
        f.close();
        QFile::remove(probe);
        return ok;
    };
    // Owner read and execute only: the folder can be entered and listed but not written.
    if (!forbidWriting(workFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner, writes))
        GTEST_SKIP() << "this folder stays writable here";

    // One error naming the native path of pic1.jpg; the box stays empty and the stored photo
    // survives.
    EXPECT_FALSE(show());
    ASSERT_EQ(messages.errors.size(), 1);
    const QString shownName = QDir::toNativeSeparators(QDir(workFolder).filePath(QStringLiteral("pic1.jpg")));
    EXPECT_TRUE(messages.errors[0].contains(shownName)) << messages.errors[0].toStdString();
    EXPECT_TRUE(box->isEmpty());
    EXPECT_FALSE(storedPhoto().isEmpty());
}

TEST_F(EtalonPhotoTest, PhotoTheStoreRefusesToSaveLeavesTheEtalonAsItWasAndNotInEdit)
{
    const QString a = jpeg("a.jpg", {640, 480});
    choosePhoto(a);
    const QString storeFile = store::Database::fileIn(base);
    // Opening for read/write tells whether the store file can still be written.
    const auto writes = [&] {
        QFile f(storeFile);
        return f.open(QIODevice::ReadWrite);
    };
    if (!forbidWriting(storeFile, QFileDevice::ReadOwner, writes))
        GTEST_SKIP() << "the store file stays writable here";

    // One error, the table back in Browse, and A's 264×198 box decode kept (640×480 scaled by
    // 0.4125 to cover 198 high).
    choosePhoto(jpeg("b.jpg", {200, 300}));
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(box->picture().size(), QSize(264, 198)) << "still the photo it had";
    // The store reads again once it may be written (its engine must undo the half-made change).
    allowWriting();
    // The blob still holds A's bytes.
    EXPECT_EQ(storedPhoto(), bytesOf(a));
}

} // namespace
