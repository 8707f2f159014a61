/*
 * Builds the mail account page and keeps its server and login fields following the typed address
 * until the user types something else into them. load fills the fields from the account store and
 * records the loaded address and whether the server and login follow it. typedAccount reads the
 * fields back, storing an empty host or login wherever they equal what the address gives, and
 * checkedAccount adds the checks on top. The test, save and move buttons each run their work
 * through guarded with the page's Messages. Save and move reload the fields afterwards, so the
 * label and the follow flags match what is now kept.
 */
#include "app/SetupMail.h"

#include "report/MailWait.h"
#include "report/SmtpClient.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brx {
namespace {

// Sets the object name from a Latin-1 literal and hands the widget back, so a widget can be
// created, named and assigned in one expression.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The combo's entries, in this order.
constexpr MailSecurity kSecurities[] = {MailSecurity::Tls, MailSecurity::StartTls};

} // namespace

// With a parent the page is a dialog window over it, without one a top-level window. m_store is
// built from m_ctx rather than `context`, which has already been moved from; its secrets, timers
// and messages pointers are dereferenced here, so they must be set.
MailAccountPage::MailAccountPage(MailAccountPageContext context, QWidget *parent)
    : QWidget(parent, parent ? Qt::Dialog : Qt::Window), m_ctx(std::move(context)),
      m_store(m_ctx.accountFile, *m_ctx.secrets, *m_ctx.timers, *m_ctx.messages)
{
    setObjectName(QStringLiteral("MailAccountPage"));
    setWindowTitle(tr("Mail account"));
    buildPage();
}

MailAccountPage::~MailAccountPage() = default;

void MailAccountPage::buildPage()
{
    auto *form = new QFormLayout;
    EditMailAddress = named(new QLineEdit(this), "EditMailAddress");
    EditMailAddress->setPlaceholderText(QStringLiteral("service@example.org"));
    form->addRow(tr("Sending address"), EditMailAddress);
    EditMailServer = named(new QLineEdit(this), "EditMailServer");
    form->addRow(tr("Mail server"), EditMailServer);
    ComboMailSecurity = named(new QComboBox(this), "ComboMailSecurity");
    ComboMailSecurity->addItem(tr("TLS (port 465)"));
    ComboMailSecurity->addItem(tr("STARTTLS (port 587)"));
    form->addRow(tr("Security"), ComboMailSecurity);
    // The range covers every TCP port; the TLS port is only the starting value until load sets the
    // kept one.
    SpinMailPort = named(new QSpinBox(this), "SpinMailPort");
    SpinMailPort->setRange(1, 65535);
    SpinMailPort->setValue(kTlsMailPort);
    form->addRow(tr("Port"), SpinMailPort);
    EditMailLogin = named(new QLineEdit(this), "EditMailLogin");
    form->addRow(tr("Login"), EditMailLogin);
    EditMailPassword = named(new QLineEdit(this), "EditMailPassword");
    EditMailPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password"), EditMailPassword);

    // The password label and the move button sit under the form, outside its rows.
    LabelMailPassword = named(new QLabel(this), "LabelMailPassword");
    LabelMailPassword->setWordWrap(true);
    ButtonMailMove = named(new QPushButton(tr("Move the password into the system's secret store"), this),
                           "ButtonMailMove");
    ButtonMailTest = named(new QPushButton(tr("Send a test message"), this), "ButtonMailTest");
    ButtonMailSave = named(new QPushButton(tr("Save"), this), "ButtonMailSave");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonMailTest);
    buttons->addStretch();
    buttons->addWidget(ButtonMailSave);

    auto *page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addWidget(LabelMailPassword);
    page->addWidget(ButtonMailMove);
    page->addLayout(buttons);
    setMinimumWidth(420);

    connect(EditMailAddress, &QLineEdit::textEdited, this, &MailAccountPage::addressEdited);
    // Clearing the server, or typing it back to exactly the proposal for the current address,
    // makes it follow the address again; any other text stops later address edits from overwriting
    // it.
    connect(EditMailServer, &QLineEdit::textEdited, this, [this](const QString &server) {
        m_serverFollows = server.trimmed().isEmpty() || server.trimmed() == proposedMailServer(EditMailAddress->text());
    });
    // Same rule for the login: empty or equal to the trimmed address means it follows the address
    // again.
    connect(EditMailLogin, &QLineEdit::textEdited, this, [this](const QString &login) {
        m_loginFollows = login.trimmed().isEmpty() || login.trimmed() == EditMailAddress->text().trimmed();
    });
    // textEdited fires only on the user's typing, not on load's setText, so a loaded password
    // never counts as typed.
    connect(EditMailPassword, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    // activated fires only on the user's choice, so load's setCurrentIndex keeps the stored port
    // instead of resetting it to the standard one.
    connect(ComboMailSecurity, &QComboBox::activated, this, &MailAccountPage::securityChosen);
    connect(ButtonMailTest, &QPushButton::clicked, this, &MailAccountPage::ButtonMailTestClick);
    connect(ButtonMailSave, &QPushButton::clicked, this, &MailAccountPage::ButtonMailSaveClick);
    connect(ButtonMailMove, &QPushButton::clicked, this, &MailAccountPage::ButtonMailMoveClick);
}

// While following, the server is empty until the address holds an '@' and then becomes the
// proposal for it; the login takes the trimmed address.
void MailAccountPage::addressEdited(const QString &address)
{
    if (m_serverFollows)
        EditMailServer->setText(address.contains(QLatin1Char('@')) ? proposedMailServer(address) : QString());
    if (m_loginFollows)
        EditMailLogin->setText(address.trimmed());
}

// Guards against -1 (no entry) and indices beyond the two securities before picking the standard
// port.
void MailAccountPage::securityChosen(int index)
{
    if (index >= 0 && index < int(std::size(kSecurities)))
        SpinMailPort->setValue(standardMailPort(kSecurities[index]));
}

// A placeholder account means nothing is kept: address, server and login are emptied and its
// notice is dropped, while security, port and password still come from it. The follow flags come
// from the stored host and login, where empty means the proposal or the address is in use.
// m_passwordTyped is reset after the password's setText.
void MailAccountPage::load()
{
    QString notice;
    const MailAccount kept = m_store.accountForEditing(&notice);
    const bool none = kept.isPlaceholder();
    m_loadedAddress = none ? QString() : kept.address;
    EditMailAddress->setText(m_loadedAddress);
    EditMailServer->setText(none ? QString() : kept.server());
    EditMailLogin->setText(none ? QString() : kept.userName());
    m_serverFollows = kept.host.isEmpty() || kept.host == proposedMailServer(kept.address);
    m_loginFollows = kept.login.isEmpty() || kept.login == kept.address;
    ComboMailSecurity->setCurrentIndex(kept.security == MailSecurity::StartTls ? 1 : 0);
    SpinMailPort->setValue(kept.port);
    EditMailPassword->setText(kept.password);
    m_passwordTyped = false;
    showPasswordPlace(kept, none ? QString() : notice);
}

// The move button shows only for a real account whose password is in the file. The label picks, in
// order: the secret store for a placeholder, the file's path, the store's notice, then the secret
// store.
void MailAccountPage::showPasswordPlace(const MailAccount &kept, const QString &notice)
{
    ButtonMailMove->setVisible(kept.passwordInFile && !kept.isPlaceholder());
    if (kept.isPlaceholder())
        LabelMailPassword->setText(tr("The password is kept in the system's secret store."));
    else if (kept.passwordInFile)
        LabelMailPassword->setText(
            tr("The password is kept in the file \"%1\".").arg(QDir::toNativeSeparators(m_store.configFile())));
    else if (!notice.isEmpty())
        LabelMailPassword->setText(notice);
    else
        LabelMailPassword->setText(tr("The password is kept in the system's secret store."));
}

// Starting from what the file holds keeps fields the page does not show. A server equal to the
// proposal, or a login equal to the address, is stored empty, the inverse of load's follow rules.
// An index of -1 falls back to the first security; the password is taken untrimmed.
MailAccount MailAccountPage::typedAccount() const
{
    MailAccount account = readMailAccount(m_store.configFile()); // keeps the certificate file
    account.address = EditMailAddress->text().trimmed();
    const QString server = EditMailServer->text().trimmed();
    account.host = server == proposedMailServer(account.address) ? QString() : server;
    const QString login = EditMailLogin->text().trimmed();
    account.login = login == account.address ? QString() : login;
    account.security = kSecurities[std::max(0, ComboMailSecurity->currentIndex())];
    account.port = SpinMailPort->value();
    account.password = EditMailPassword->text();
    return account;
}

// The first failing check throws, so an empty address is reported before any address or usability
// problem.
MailAccount MailAccountPage::checkedAccount() const
{
    const MailAccount account = typedAccount();
    if (account.address.isEmpty())
        throw MailError(tr("Enter the sending address first."));
    // The field the user typed is named first; the rest of what makes an
    // account usable after.
    checkAddresses({account.address}, tr("Sending address"));
    account.requireUsable();
    return account;
}

// The context's transport wins; otherwise an SmtpClient is made on first use and kept by the page
// for later tests.
MailTransport &MailAccountPage::transport()
{
    if (m_ctx.transport)
        return *m_ctx.transport;
    if (!m_ownTransport)
        m_ownTransport = std::make_unique<SmtpClient>();
    return *m_ownTransport;
}

// Sends to the sending address itself with what is typed, saved or not. The page is disabled
// during the send and re-enabled whether it returns or throws; the rethrown exception goes on to
// guarded.
void MailAccountPage::ButtonMailTestClick()
{
    guarded(*m_ctx.messages, [this] {
        const MailAccount account = checkedAccount();
        MailMessage message;
        message.from = account.address;
        message.to = {account.address};
        message.subject = tr("BrX-Terminal: test message");
        message.body = tr("This message was sent by BrX-Terminal to try its mail account. The account works.");
        setEnabled(false);
        try {
            sendWhileWaiting(transport(), account, message, this);
        } catch (...) {
            setEnabled(true);
            throw;
        }
        setEnabled(true);
        m_ctx.messages->information(tr("The test message was sent to %1 through %2 (port %3). Check that it has "
                                       "arrived.")
                                        .arg(account.address, account.server())
                                        .arg(account.port));
    });
}

// The password is handed to the store when it was typed, or when the password keys of the new and
// loaded addresses differ. load then replaces m_loadedAddress, so the next save compares against
// the saved address. A place of Nowhere shows no message.
void MailAccountPage::ButtonMailSaveClick()
{
    guarded(*m_ctx.messages, [this] {
        const MailAccount account = checkedAccount();
        // Under another address the password has to be kept anew.
        const bool withPassword =
            m_passwordTyped || mailPasswordKey(account.address) != mailPasswordKey(m_loadedAddress);
        const PasswordPlace place = m_store.save(account, withPassword, m_loadedAddress);
        load();
        if (place == PasswordPlace::Nowhere)
            return;
        m_ctx.messages->information(place == PasswordPlace::File
                                        ? tr("The mail account was saved; its password is kept in the file.")
                                        : tr("The mail account was saved; its password is kept in the system's "
                                             "secret store."));
    });
}

// When the store reports nothing was moved, the fields are not reloaded and no message is shown.
void MailAccountPage::ButtonMailMoveClick()
{
    guarded(*m_ctx.messages, [this] {
        if (!m_store.movePasswordToStore())
            return;
        load();
        m_ctx.messages->information(tr("The password was moved into the system's secret store and out of the file."));
    });
}

} // namespace brx
