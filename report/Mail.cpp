/*
 * Reads the mail account from an INI file and prepares text for a mail's envelope and headers.
 * readMailAccount fills a MailAccount from the [account] group, falling back to the placeholder
 * address and the usual ports. The account's accessors supply a server and a login when none is
 * named, and requireUsable refuses an account that cannot send before any connection is made. The
 * address helpers split a recipient field, flatten line breaks and reject characters that would
 * change the envelope, while subjectHeaderValue encodes a subject that is not plain ASCII.
 */
#include "report/Mail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace brx {

namespace {

// QSettings reads an unquoted value with commas as a list of texts; a password
// may well hold commas.
QString settingText(const QSettings &settings, const QString &key)
{
    // A value such as a,b is read back as a list; joining it with commas gives the text a,b again.
    const QVariant v = settings.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

bool MailAccount::isPlaceholder() const
{
    // An address of only spaces counts as no address at all.
    return address.trimmed().isEmpty() || address == QLatin1String(kPlaceholderMailAddress);
}

int standardMailPort(MailSecurity security)
{
    return security == MailSecurity::StartTls ? kStartTlsMailPort : kTlsMailPort;
}

QString proposedMailServer(const QString &address)
{
    return QStringLiteral("smtp.") + address.mid(address.lastIndexOf(QLatin1Char('@')) + 1).trimmed();
}

QString MailAccount::server() const
{
    const QString named = host.trimmed();
    return named.isEmpty() ? proposedMailServer(address) : named;
}

QString MailAccount::userName() const
{
    const QString named = login.trimmed();
    return named.isEmpty() ? address : named;
}

void MailAccount::requireUsable() const
{
    const QString file = QDir::toNativeSeparators(configFile);
    if (isPlaceholder())
        throw MailError(QCoreApplication::translate("Mail", "No mail account is set up. Set it up in the settings "
                                                            "(\"Mail account\"); it is kept in the file \"%1\".")
                            .arg(file));
    const int at = address.lastIndexOf(QLatin1Char('@'));
    // at < 1 refuses an address with no '@' (-1) or one that starts with it (0); toAce gives an
    // empty result for a domain it cannot convert, such as the empty one in "user@".
    if (at < 1 || QUrl::toAce(address.mid(at + 1).trimmed()).isEmpty() || QUrl::toAce(server()).isEmpty())
        throw MailError(QCoreApplication::translate("Mail", "The sending address \"%1\" in the file \"%2\" is not an "
                                                            "e-mail address.")
                            .arg(address, file));
    // The sending address goes into the envelope as it stands: whatever
    // would change it is refused for every mail, as a recipient's is.
    checkAddresses({address}, QCoreApplication::translate("Mail", "address (%1)").arg(file));
}

QString defaultMailConfigFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mail.ini"));
}

MailAccount readMailAccount(const QString &configFile)
{
    MailAccount account;
    account.configFile = configFile;
    // A missing file yields the default account: the placeholder address, TLS, port 465.
    if (!QFileInfo::exists(configFile))
        return account;
    QSettings ini(configFile, QSettings::IniFormat);
    // Kept also without an address: the mail account page sets up the rest.
    const QString ca = settingText(ini, QStringLiteral("account/cafile")).trimmed();
    if (!ca.isEmpty())
        account.caFile = QFileInfo(configFile).absoluteDir().absoluteFilePath(ca);
    const QString address = settingText(ini, QStringLiteral("account/address")).trimmed();
    if (address.isEmpty())
        return account;
    account.address = address;
    account.host = settingText(ini, QStringLiteral("account/server")).trimmed();
    account.login = settingText(ini, QStringLiteral("account/login")).trimmed();
    // Anything but "starttls", in any case, keeps the default TLS.
    if (settingText(ini, QStringLiteral("account/security")).trimmed().compare(QLatin1String("starttls"),
                                                                               Qt::CaseInsensitive) == 0)
        account.security = MailSecurity::StartTls;
    bool portOk = false;
    const int port = settingText(ini, QStringLiteral("account/port")).trimmed().toInt(&portOk);
    // A port of 0 or 65536, or text such as "abc", falls back to the usual one: 587 for STARTTLS,
    // otherwise 465.
    account.port = portOk && port > 0 && port < 65536 ? port : standardMailPort(account.security);
    // contains() is true even for an empty "password=" line, so an empty password written in the
    // file still counts as kept there.
    account.passwordInFile = ini.contains(QStringLiteral("account/password"));
    // The password is not trimmed, since its spaces may belong to it.
    account.password = settingText(ini, QStringLiteral("account/password"));
    return account;
}

QString mailLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QStringList recipientList(const QString &text)
{
    // Static, so the pattern is compiled only once.
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList out;
    for (const QString &part : text.split(separators)) {
        const QString address = mailLine(part).trimmed();
        if (!address.isEmpty())
            out << address;
    }
    return out;
}

void checkAddresses(const QStringList &addresses, const QString &field)
{
    // A single forbidden character anywhere throws, naming the first address that holds one.
    for (const QString &address : addresses)
        for (const QChar c : address)
            if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') || c == QLatin1Char(';') ||
                c.isSpace() || c.category() == QChar::Other_Control)
                throw MailError(QCoreApplication::translate("Mail", "The address \"%1\" in the field %2 is no mail "
                                                                    "address: it may hold no angle brackets, commas, "
                                                                    "semicolons, spaces or line breaks. Correct the "
                                                                    "field and try again.")
                                    .arg(address, field));
}

QByteArray subjectHeaderValue(const QString &subject)
{
    const QByteArray utf8 = mailLine(subject).toUtf8();
    bool plain = true;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Only bytes 0x20 to 0x7e count as plain; a tab or any byte of a multibyte UTF-8 character
        // makes the subject need encoding.
        plain = plain && u >= 0x20 && u < 0x7f;
    }
    if (plain)
        return utf8;
    // 39 bytes make 52 base64 characters: with "=?UTF-8?B?" and "?=", and
    // "Subject: " before the first word, every line stays within 76. A word
    // never splits a character's bytes: each must decode on its own.
    constexpr int kWordBytes = 39;
    QByteArray out;
    int start = 0;
    while (start < utf8.size()) {
        // The word is cut back while the byte at `end` is a continuation byte (10xxxxxx), so it
        // ends on a character boundary: if byte 39 continues a character that began at byte 38,
        // the word keeps 38 bytes.
        int end = std::min<int>(start + kWordBytes, utf8.size());
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        // Each further word goes on a folded continuation line, a CRLF followed by a space.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

} // namespace brx
