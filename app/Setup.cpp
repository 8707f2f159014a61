#include "app/Setup.h"

#include "app/ColourBar.h"
#include "platform/Version.h"
#include "store/Fields.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "widgets/DBEdit.h"
#include "widgets/DBMemo.h"
#include "widgets/DataSource.h"
#include "widgets/Make.h"
#include "widgets/Messages.h"
#include "widgets/StoredColour.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace brx {
namespace {

constexpr int kClientWidth = 494;
constexpr int kClientHeight = 280;

// The fields behind the bars, in the bars' order.
const std::array<QString, 7> &colourFields()
{
    static const std::array<QString, 7> fields{
        store::settings::color(1), store::settings::color(2), store::settings::color(3), store::settings::color(4),
        store::settings::color(5), store::settings::color(6), store::settings::ColorEt};
    return fields;
}

QFont withPointSize(QFont font, int points, bool bold = false)
{
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The envelope beside the e-mail address: grey, on a transparent ground. It
// keeps to the upper part of its 32 pixels, clear of the label below it.
QPixmap envelopePicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(2.5, 6.5, 27, 19);
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(body);
    // The flap, and the folds from the lower corners.
    p.setBrush(QColor(160, 160, 160));
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), body.top() + 11);
    flap.lineTo(body.topRight());
    p.drawPath(flap);
    p.drawLine(body.bottomLeft(), QPointF(body.left() + 10, body.top() + 8));
    p.drawLine(body.bottomRight(), QPointF(body.right() - 10, body.top() + 8));
    return pm;
}

// The picture on the firmware button: an arrow down into a chip.
QPixmap updatePicture()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(QRectF(3, 13, 14, 5));
    p.setBrush(QColor(200, 200, 200));
    for (int x = 5; x < 16; x += 3)
        p.drawRect(QRectF(x, 14.5, 1.5, 2));
    p.setBrush(QColor(0, 150, 0));
    QPainterPath arrow;
    arrow.moveTo(8, 1);
    arrow.lineTo(12, 1);
    arrow.lineTo(12, 6);
    arrow.lineTo(16, 6);
    arrow.lineTo(10, 12);
    arrow.lineTo(4, 6);
    arrow.lineTo(8, 6);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return pm;
}

// A label at its design place. Where the font at hand is wider than the design
// font, the label grows to the right (within its parent) rather than cut its text.
QLabel *makeLabel(QWidget *parent, const char *name, QRect geometry, const QString &text)
{
    auto *label = makeChild<QLabel>(parent, name, geometry);
    label->setText(text);
    const int needed = std::min(label->sizeHint().width(), parent->width() - geometry.x());
    if (needed > geometry.width())
        label->resize(needed, geometry.height());
    return label;
}

QFrame *makePanel(QWidget *parent, const char *name, QRect geometry)
{
    auto *panel = makeChild<QFrame>(parent, name, geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

} // namespace

QString setupVersionText(const QString &version)
{
    static const QRegularExpression fourNumbers(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch m = fourNumbers.match(version);
    if (!m.hasMatch())
        return QStringLiteral("N/A");
    bool minorOk = false, buildOk = false;
    const int minor = m.captured(3).toInt(&minorOk);
    const int build = m.captured(4).toInt(&buildOk);
    if (!minorOk || !buildOk)
        return QStringLiteral("N/A");
    return QStringLiteral("%1.%2").arg(minor).arg(build);
}

QString applicationTitle(const QString &executableFile)
{
    const QString name = QFileInfo(executableFile).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

FormSetup::FormSetup(store::Table &settings, Messages &messages, SetupContext context, QWidget *parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_messages(messages), m_ctx(std::move(context))
{
    if (!m_ctx.version)
        m_ctx.version = [] { return programVersion(); };
    if (m_ctx.executableFile.isEmpty())
        m_ctx.executableFile = QCoreApplication::applicationFilePath();
    if (!m_ctx.chooseColour)
        m_ctx.chooseColour = [](QWidget *parent, const QColor &initial) -> std::optional<QColor> {
            const QColor c = QColorDialog::getColor(initial, parent);
            if (!c.isValid())
                return std::nullopt;
            return c;
        };
    m_source = new DataSource(m_settings, m_messages, this);
    buildWindow();

    // Which window of the program was active before this one: coming back
    // from the colour chooser, a message box or another program is no new
    // activation, and would otherwise forget that the details were typed.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
        if (w && w->type() == Qt::Window && w != windowHandle())
            m_activation.activated(w, windowHandle());
    });
}

FormSetup::~FormSetup() = default;

void FormSetup::buildWindow()
{
    setObjectName(QStringLiteral("FormSetup"));
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPointSize(8);
    setFont(font);
    // The controls have their places; a larger window would show nothing more.
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = makeLabel(this, "Label1", {8, 16, 81, 13}, QStringLiteral("Реквизиты СТО"));
    DBMemo1 = new DBMemo(*m_source, this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setGeometry(8, 32, 289, 57);
    DBMemo1->setField(store::settings::Privat);
    DBMemo1->setFont(withPointSize(font, 10));
    DBMemo1->setToolTip(QStringLiteral("Эти данные отображаются в отчете для клиента"));
    // Tab moves on to the next control, as in the other boxes.
    DBMemo1->setTabChangesFocus(true);
    connect(DBMemo1, &DBMemo::textEdited, this, &FormSetup::typed);

    Panel1 = makePanel(this, "Panel1", {8, 95, 289, 44});
    Image1 = makeLabel(Panel1, "Image1", {8, 2, 33, 32}, QString());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(envelopePicture());
    Label10 = makeLabel(Panel1, "Label10", {8, 31, 25, 13}, QStringLiteral("Email"));
    DBEdit1 = new DBEdit(*m_source, Panel1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setGeometry(47, 16, 234, 24);
    DBEdit1->setField(store::settings::Email);
    DBEdit1->setFont(withPointSize(font, 10));
    connect(DBEdit1, &QLineEdit::textEdited, this, &FormSetup::typed);

    CheckBox1 = makeChild<QCheckBox>(this, "CheckBox1", {8, 145, 297, 17});
    CheckBox1->setText(QStringLiteral("Разрешить редактирование прошлых дат в \"Клиент\""));

    Label2 = makeLabel(this, "Label2", {376, 8, 110, 13}, QStringLiteral("Цвет линии форсунки"));
    for (int n = 1; n <= 6; ++n) {
        makeLabel(this, QStringLiteral("Label%1").arg(n + 2).toLatin1().constData(), {390, 22 + 16 * (n - 1), 6, 13},
                  QString::number(n));
        m_bars[std::size_t(n - 1)] = makeChild<ColourBar>(
            this, QStringLiteral("Shape%1").arg(n).toLatin1().constData(), {416, 24 + 16 * (n - 1), 65, 7});
    }
    Label9 = makeLabel(this, "Label9", {376, 118, 36, 13}, QStringLiteral("Эталон"));
    m_bars[6] = makeChild<ColourBar>(this, "ShapeEt", {416, 120, 65, 7});
    for (std::size_t i = 0; i < m_bars.size(); ++i)
        connect(m_bars[i], &ColourBar::released, this, [this, i] { ShapeMouseUp(int(i)); });

    Button1 = makeChild<QPushButton>(this, "Button1", {384, 136, 99, 20});
    Button1->setText(QStringLiteral("Базовые цвета"));
    Button1->setToolTip(QStringLiteral("Установить первоначальные цвета"));
    connect(Button1, &QPushButton::clicked, this, &FormSetup::Button1Click);

    PanelUpdate = makePanel(this, "PanelUpdate", {301, 204, 185, 68});
    Label12 = makeLabel(PanelUpdate, "Label12", {8, 8, 165, 13}, QStringLiteral("Запроос обновления прошиивки"));
    BitBtn1 = makeChild<QPushButton>(PanelUpdate, "BitBtn1", {40, 27, 121, 33});
    BitBtn1->setText(QStringLiteral("Update"));
    BitBtn1->setFont(withPointSize(font, 12, true));
    BitBtn1->setIcon(updatePicture());
    BitBtn1->setIconSize(QSize(20, 20));
    connect(BitBtn1, &QPushButton::clicked, this, &FormSetup::updateRequested);

    // The account the mails go out from has a page of its own.
    ButtonMail = makeChild<QPushButton>(this, "ButtonMail", {8, 247, 170, 25});
    ButtonMail->setText(QCoreApplication::translate("FormSetup", "Mail account…"));
    connect(ButtonMail, &QPushButton::clicked, this, &FormSetup::mailAccountRequested);

    setTabOrder(DBMemo1, CheckBox1);
    setTabOrder(CheckBox1, Button1);
    setTabOrder(Button1, DBEdit1);
    setTabOrder(DBEdit1, BitBtn1);
    setTabOrder(BitBtn1, ButtonMail);
    DBMemo1->setFocus();
}

void FormSetup::showOver(QWidget *mainWindow)
{
    if (!isVisible()) {
        const QRect over = mainWindow ? mainWindow->frameGeometry() : QRect();
        if (!over.isEmpty())
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), over));
        show();
        // The frame is known only once the window is shown: centre that too.
        if (!over.isEmpty() && frameGeometry() != geometry())
            move(pos() + over.center() - frameGeometry().center());
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

bool FormSetup::pastDatesAllowed() const { return CheckBox1->isChecked(); }

void FormSetup::FormActivate()
{
    const QString version = setupVersionText(m_ctx.version());
    setWindowTitle(QStringLiteral("\"%1\"  Версия программы %2  Настройки")
                       .arg(applicationTitle(m_ctx.executableFile), version));
    for (std::size_t i = 0; i < m_bars.size(); ++i)
        m_bars[i]->setColour(colorFromValue(m_settings.asInteger(colourFields()[i])));
    m_modified = false;
    m_settings.edit();
}

void FormSetup::Button1Click()
{
    guarded(m_messages, [this] {
        m_settings.edit();
        // The colours a new store starts with.
        for (std::size_t i = 0; i < colourFields().size(); ++i)
            m_settings.setInteger(colourFields()[i], store::kBaseColours[i]);
        m_settings.post();
        FormActivate();
    });
}

void FormSetup::ShapeMouseUp(int bar)
{
    if (bar < 0 || bar >= int(m_bars.size()))
        return;
    guarded(m_messages, [this, bar] {
        const std::optional<QColor> chosen = m_ctx.chooseColour(this, m_lastChosen);
        if (!chosen || !chosen->isValid())
            return;
        m_lastChosen = *chosen;
        const int value = valueFromColor(*chosen);
        m_settings.edit();
        m_bars[std::size_t(bar)]->setColour(colorFromValue(value));
        m_settings.setInteger(colourFields()[std::size_t(bar)], value);
        m_settings.post();
    });
}

void FormSetup::FormClose()
{
    // Only typed details are saved here; an untouched row stays in edit until
    // the main window stores the positions into it at the end.
    if (!m_modified)
        return;
    m_settings.post();
    m_modified = false;
}

bool FormSetup::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_activation.activated(windowHandle(), windowHandle()))
        guarded(m_messages, [this] { FormActivate(); });
    return QWidget::event(e);
}

void FormSetup::closeEvent(QCloseEvent *e)
{
    // A refused save is reported; the dialog hides all the same, and the typed
    // details stay in the row for the main window's save at the end.
    guarded(m_messages, [this] { FormClose(); });
    e->accept();
    emit closed();
}

} // namespace brx
