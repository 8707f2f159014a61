/*
 * Checks the photo pieces one rule at a time: the viewer's layout arithmetic, how PhotoBox fits
 * and how large it decodes a picture, and the pipe-list to dialog-filter conversion. Then come the
 * default file dialog, and PhotoBox and the FormImage viewer as real widgets. Pure rules are
 * table-driven with Case arrays. Widget tests read pixels from grab(), using red/blue pictures so
 * hue() shows placement. Sizes and rectangles are compared as str() text so a mismatch prints
 * readable values.
 */
#include "PhotoTestSupport.h"

#include "etalon/Photo.h"
#include "etalon/PhotoBox.h"
#include "etalon/ViewImage.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace brx;
using namespace brx::test;

namespace {

std::string str(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }
std::string str(QRect r) { return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + str(r.size()); }

TEST(ViewerLayoutRule, OnePixelMarginAroundThePictureAtItsNaturalSize)
{
    struct Case {
        QSize picture, client;
        QRect rect;
    };
    // The client is the picture plus one pixel on each side with the picture at 1,1; even
    // 6000×4000 keeps its size.
    const Case cases[] = {
        {{640, 480}, {642, 482}, {1, 1, 640, 480}},
        {{1, 1}, {3, 3}, {1, 1, 1, 1}},
        // Larger than any screen: never shrunk.
        {{6000, 4000}, {6002, 4002}, {1, 1, 6000, 4000}},
    };
    for (const Case &c : cases) {
        const ViewerLayout l = viewerLayout(c.picture);
        EXPECT_EQ(str(l.client), str(c.client)) << str(c.picture);
        EXPECT_EQ(str(l.picture), str(c.rect)) << str(c.picture);
    }
}

TEST(ViewerLayoutRule, PictureCentredWithIntegerHalvesInAnyClientArea)
{
    struct Case {
        QSize client, picture;
        QPoint topLeft;
    };
    // Top-left is half the spare room, truncated: 645−640 = 5 gives 2 and 483−480 = 3 gives 1;
    // 300−640 = −340 gives −170, while 301−640 = −339 gives −169, toward zero.
    const Case cases[] = {
        {{645, 483}, {640, 480}, {2, 1}}, // odd remainders round down
        {{800, 600}, {640, 480}, {80, 60}},
        {{300, 200}, {640, 480}, {-170, -140}}, // a window made smaller cuts both sides evenly
        {{301, 201}, {640, 480}, {-169, -139}}, // halves of negative numbers go toward zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(viewerPictureRect(c.client, c.picture)), str(QRect(c.topLeft, c.picture))) << str(c.client);
}

TEST(PhotoBoxRule, FitsProportionallyAndCentred)
{
    struct Case {
        QSize picture;
        QRect area, fitted;
    };
    // Fitted by the smaller scale and centred: 640×480 by min(180/640, 198/480) = 0.28125 gives
    // 180×135 at top (198−135)/2 = 31; 300×600 by 0.33 gives 99×198 at left 40; 6000×4000 in an
    // area at 10,20 gives 180×120 at 20+39 = 59.
    const Case cases[] = {
        {{640, 480}, {0, 0, 180, 198}, {0, 31, 180, 135}},   // wide: bands above and below
        {{300, 600}, {0, 0, 180, 198}, {40, 0, 99, 198}},    // tall: bands left and right
        {{90, 99}, {0, 0, 180, 198}, {0, 0, 180, 198}},      // small: stretched up
        {{6000, 4000}, {10, 20, 180, 198}, {10, 59, 180, 120}},
        {{0, 0}, {0, 0, 180, 198}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(fitCentred(c.picture, c.area)), str(c.fitted)) << str(c.picture);
}

TEST(PhotoBoxRule, DecodesJustLargeEnoughToCoverTheBox)
{
    struct Case {
        QSize natural, box;
        qreal dpr;
        QSize decoded;
    };
    // Scaled by the larger ratio so the box is covered: max(180/6000, 198/4000) = 0.0495 gives
    // 297×198; at 1.25 the box is 225×247.5, rounded up to 248, giving 372×248. A scale above 1
    // keeps the natural size, as for 100×80 and 20000×10.
    const Case cases[] = {
        {{6000, 4000}, {180, 198}, 1.0, {297, 198}},
        {{4000, 6000}, {180, 198}, 1.0, {180, 270}},
        {{6000, 4000}, {180, 198}, 2.0, {594, 396}}, // sharp on a high-density screen
        {{6000, 4000}, {180, 198}, 1.25, {372, 248}}, // a fractional ratio rounds up, never short
        {{640, 480}, {180, 198}, 1.0, {264, 198}},
        {{100, 80}, {180, 198}, 1.0, {100, 80}}, // never decoded larger than it is
        {{20000, 10}, {180, 198}, 1.0, {20000, 10}},
    };
    for (const Case &c : cases) {
        const QSize d = PhotoBox::decodeSize(c.natural, c.box, c.dpr);
        EXPECT_EQ(str(d), str(c.decoded)) << str(c.natural) << " at " << c.dpr;
        // Whatever the table says, each side must reach the box's device pixels, rounded up,
        // unless the picture itself is smaller.
        EXPECT_TRUE(d.width() >= std::min(c.natural.width(), int(std::ceil(c.box.width() * c.dpr))));
        EXPECT_TRUE(d.height() >= std::min(c.natural.height(), int(std::ceil(c.box.height() * c.dpr))));
    }
}

TEST(PhotoFilter, PipeListBecomesDialogFilter)
{
    // Description and patterns alternate: semicolons between patterns become spaces, *.* becomes
    // *, pairs are joined by ;; and an empty list stays empty.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("JPG, JPEG|*.jpg|All|*.*"), QStringLiteral("JPG, JPEG (*.jpg);;All (*)")},
        {QStringLiteral("JPG, JPEG, PNG|*.jpg;*.jpeg;*.png|All|*.*"),
         QStringLiteral("JPG, JPEG, PNG (*.jpg *.jpeg *.png);;All (*)")},
        {QStringLiteral("Pictures|*.jpg;*.png"), QStringLiteral("Pictures (*.jpg *.png)")},
        {QString(), QString()},
    };
    for (const auto &[pipe, qt] : cases)
        EXPECT_EQ(dialogFilter(pipe), qt) << pipe.toStdString();
}

// The file dialog used when the page gives no chooser of its own.
TEST(PhotoFileDialog, OpensWithTheFixedSettingsAndGivesThePickedFileOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picked = savePicture(dir.filePath(QStringLiteral("inj.jpg")), twoHalves({8, 8}));
    // The page's fixed request, pointed at a temporary folder holding a real picture.
    const PhotoFileRequest request = EtalonPhoto::fileRequest(dir.path());

    // Rejected first, then accepted.
    for (const bool accept : {false, true}) {
        bool seen = false;
        // The zero timer fires once chooseWithDialog's modal dialog runs, so it can be found,
        // checked and closed from inside; `seen` proves the callback ran.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            seen = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Фото эталона"));
            EXPECT_EQ(d->nameFilters(),
                      QStringList({QStringLiteral("JPG, JPEG, PNG (*.jpg *.jpeg *.png)"), QStringLiteral("All (*)")}));
            EXPECT_EQ(d->defaultSuffix(), QStringLiteral("jpg"));
            // Canonical paths, so two spellings of the same folder compare equal.
            EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
            if (accept) {
                d->selectFile(picked);
                static_cast<QDialog *>(d)->accept(); // the dialog's own check of the choice runs
            } else {
                d->reject();
            }
        });
        const QString answer = EtalonPhoto::chooseWithDialog(nullptr, request);
        EXPECT_TRUE(seen);
        // Reject gives an empty string, accept the picked file.
        EXPECT_EQ(QFileInfo(answer).canonicalFilePath(), accept ? QFileInfo(picked).canonicalFilePath() : QString());
    }
}

// The picture box as a widget: painting and the mouse.
namespace {

// A box of the page's size at 10, 10 on a white page.
struct WhitePage {
    QWidget page;
    // A child of the page, deleted with it.
    PhotoBox *box = new PhotoBox(&page);
    WhitePage()
    {
        // Everything outside the fitted picture is pure white, so exact pixel compares work.
        page.setStyleSheet(QStringLiteral("background: white"));
        page.resize(200, 220);
        // The page's box size, so a 640×480 picture fits as 180×135 at 0,31.
        box->setGeometry(10, 10, 180, 198);
    }
};

} // namespace

TEST(PhotoBoxWidget, PaintsThePictureFittedAndCentredOverTheBackground)
{
    WhitePage white;
    QWidget &page = white.page;
    PhotoBox *box = white.box;
    EXPECT_TRUE(box->isEmpty());
    box->setPicture(twoHalves({640, 480}));
    EXPECT_FALSE(box->isEmpty());
    EXPECT_EQ(str(box->picture().size()), "640x480");

    // In the box the picture spans 0..179 across and 31..165 down.
    const auto at = [&](const QImage &shot, int x, int y) { return shot.pixel(10 + x, 10 + y); };
    const QImage shot = page.grab().toImage();
    // Samples lie two pixels inside the picture's rows 31..165; 90,10 and 90,190 fall in the white
    // bands.
    EXPECT_EQ(hue(at(shot, 5, 98)), 'r');
    EXPECT_EQ(hue(at(shot, 174, 98)), 'b');
    EXPECT_EQ(hue(at(shot, 5, 33)), 'r');
    EXPECT_EQ(hue(at(shot, 174, 163)), 'b');
    EXPECT_EQ(at(shot, 90, 10), qRgb(255, 255, 255));
    EXPECT_EQ(at(shot, 90, 190), qRgb(255, 255, 255));

    // Once cleared, the background shows where the picture was.
    box->clear();
    EXPECT_TRUE(box->isEmpty());
    EXPECT_EQ(at(page.grab().toImage(), 5, 98), qRgb(255, 255, 255));
}

TEST(PhotoBoxWidget, AnEmptyBoxWithAHintShowsAFrameAndTheHintAndAPictureHidesThem)
{
    WhitePage white;
    QWidget &page = white.page;
    PhotoBox *box = white.box;
    box->setEmptyHint(QStringLiteral("right button: load a photo"));
    // Dark means gray below 200; the hint's letters must put more than 20 dark pixels in the
    // middle 160×78 area.
    const auto dark = [](QRgb c) { return qGray(c) < 200; };
    const auto darkIn = [&](const QImage &shot, const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += dark(shot.pixel(10 + x, 10 + y));
        return n;
    };
    const QRect middle(10, 60, 160, 78);
    QImage shot = page.grab().toImage();
    // The frame along each side, the hint in the middle.
    for (const QPoint edge : {QPoint(90, 0), QPoint(90, 197), QPoint(0, 99), QPoint(179, 99)})
        EXPECT_TRUE(dark(shot.pixel(10 + edge.x(), 10 + edge.y()))) << edge.x() << "," << edge.y();
    EXPECT_GT(darkIn(shot, middle), 20) << "the hint's letters";

    box->setPicture(twoHalves({640, 480}));
    shot = page.grab().toImage();
    // Row 0 is in the white band above the picture, so with a picture no frame is drawn there.
    EXPECT_EQ(shot.pixel(10 + 90, 10 + 0), qRgb(255, 255, 255)) << "no frame over a photo's margin";
    EXPECT_EQ(hue(shot.pixel(10 + 150, 10 + 99)), 'b');
}

TEST(PhotoBoxWidget, ReportsEveryButtonReleasedOverItAndDoubleClicks)
{
    PhotoBox box;
    box.resize(180, 198);
    QSignalSpy up(&box, &PhotoBox::mouseUp);
    QSignalSpy dbl(&box, &PhotoBox::doubleClicked);
    // One release per button inside the box, each reported with its button in this order.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseRelease(&box, b, {}, {90, 90});
    // Pressed over the box but let go beside it: not a release over it.
    QTest::mouseRelease(&box, Qt::RightButton, {}, {250, 90});
    // The release at 250,90 is right of the 180-wide box, so three signals, not four.
    ASSERT_EQ(up.count(), 3);
    EXPECT_EQ(up[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(up[1][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(up[2][0].value<Qt::MouseButton>(), Qt::MiddleButton);
    EXPECT_EQ(dbl.count(), 0);
    // Plain releases never emit doubleClicked; one double click emits it once.
    QTest::mouseDClick(&box, Qt::LeftButton, {}, {90, 90});
    EXPECT_EQ(dbl.count(), 1);
}

// The viewer window with picture files of its own.
class FormImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString file(const char *name) const { return tmp.filePath(QString::fromLatin1(name)); }

    QTemporaryDir tmp;
    FormImage viewer;
};

TEST_F(FormImageTest, MadeHiddenAsASizeableTopLevelWindow)
{
    // Hidden, top-level, not modal, and resizable since its minimum and maximum sizes differ.
    EXPECT_EQ(viewer.objectName(), QStringLiteral("FormImage"));
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(viewer.isWindow());
    EXPECT_FALSE(viewer.isModal());
    EXPECT_EQ(viewer.Image1->objectName(), QStringLiteral("Image1"));
    EXPECT_NE(viewer.minimumSize(), viewer.maximumSize());
}

TEST_F(FormImageTest, OpensAtThePicturesSizeCentredOnTheScreenFirstThenStaysWhereMoved)
{
    // First opening: the picture's size plus margin, frame centred on the screen's available area
    // within one pixel for odd halves.
    viewer.open(QStringLiteral("Инжектор 0280"), savePicture(file("a.jpg"), twoHalves({640, 480})));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_FALSE(viewer.isModal());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Инжектор 0280"));
    EXPECT_EQ(str(viewer.size()), "642x482");
    EXPECT_EQ(str(viewer.Image1->geometry()), "1,1 640x480");
    EXPECT_EQ(str(viewer.Image1->picture().size()), "640x480");
    const QRect screen = viewer.screen()->availableGeometry();
    EXPECT_LE((viewer.frameGeometry().center() - screen.center()).manhattanLength(), 1)
        << str(viewer.frameGeometry()) << " on " << str(screen);

    const QImage shot = viewer.grab().toImage();
    // Columns 5 and 636 of the grab fall in the red and blue halves of the picture drawn at 1,1.
    EXPECT_EQ(hue(shot.pixel(5, 240)), 'r');
    EXPECT_EQ(hue(shot.pixel(636, 240)), 'b');

    // Opened again while open: the new picture and caption in the same place, in front.
    viewer.move(40, 30);
    const QPoint placed = viewer.pos();
    viewer.open(QStringLiteral("Второй"), savePicture(file("b.png"), twoHalves({300, 200})));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Второй"));
    EXPECT_EQ(str(viewer.size()), "302x202");
    EXPECT_EQ(str(viewer.Image1->geometry()), "1,1 300x200");
    EXPECT_EQ(viewer.pos(), placed);

    // Closed and opened again: still where the user left it.
    viewer.close();
    viewer.open(QStringLiteral("Третий"), file("a.jpg"));
    EXPECT_EQ(viewer.pos(), placed);
}

TEST_F(FormImageTest, WindowResizedByHandKeepsThePictureInTheMiddle)
{
    viewer.open(QStringLiteral("A"), savePicture(file("a.jpg"), twoHalves({640, 480})));
    // 800×600 leaves 160×120 spare, halved to place the picture at 80,60.
    viewer.resize(800, 600);
    EXPECT_EQ(str(viewer.Image1->geometry()), "80,60 640x480");
}

TEST_F(FormImageTest, FileThatIsNoPictureThrowsAndLeavesTheViewerAsItWas)
{
    viewer.open(QStringLiteral("A"), savePicture(file("a.jpg"), twoHalves({640, 480})));
    viewer.close();
    // A text file under .jpg and a missing file both throw naming the native path; the viewer
    // stays hidden with A's caption, picture and size.
    for (const QString &bad : {writeBytes(file("text.jpg"), "no picture here\n"), file("missing.jpg")}) {
        try {
            viewer.open(QStringLiteral("B"), bad);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QDir::toNativeSeparators(bad))) << e.what();
        }
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("A"));
        EXPECT_EQ(str(viewer.Image1->picture().size()), "640x480");
        EXPECT_EQ(str(viewer.size()), "642x482");
    }
}

TEST_F(FormImageTest, EscReleasedOrDoubleClickOnThePictureClosesIt)
{
    const QString a = savePicture(file("a.jpg"), twoHalves({64, 48}));
    viewer.open(QStringLiteral("A"), a);
    // Other keys leave it open.
    QTest::keyRelease(&viewer, Qt::Key_Return);
    QTest::keyRelease(&viewer, Qt::Key_Space);
    EXPECT_TRUE(viewer.isVisible());
    QTest::keyRelease(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());

    viewer.open(QStringLiteral("A"), a);
    // A single click keeps it open; a double click on the picture closes it.
    QTest::mouseClick(viewer.Image1, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(viewer.isVisible());
    QTest::mouseDClick(viewer.Image1, Qt::LeftButton, {}, {10, 10});
    EXPECT_FALSE(viewer.isVisible());

    // Closing only hides it: it opens again with its picture.
    viewer.open(QStringLiteral("A"), a);
    // Reopened after hiding, it shows the 64×48 picture again.
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(str(viewer.Image1->picture().size()), "64x48");
}

} // namespace
