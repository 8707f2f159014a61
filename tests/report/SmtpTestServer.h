#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brx::test {

// A self-signed certificate for one server name, made with the openssl command.
struct TestCertificate {
    QString cert, key;
};

// Empty paths when openssl failed; `log` then says why.
inline TestCertificate makeCertificate(const QString &folder, const QString &serverName, QString *log)
{
    const QDir dir(folder);
    const QString cert = dir.filePath(serverName + QStringLiteral(".crt"));
    const QString key = dir.filePath(serverName + QStringLiteral(".key"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + serverName,
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:") + serverName});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *log = openssl.errorString() + QLatin1Char('\n') + QString::fromLocal8Bit(openssl.readAll());
        return {};
    }
    return {cert, key};
}

// How the test server secures its connections.
enum class TestSecurity {
    Tls,      // TLS from the first byte
    StartTls, // a plain greeting, then STARTTLS, required before the login
    Plain,    // no TLS and no STARTTLS offered
};

// smtp_server.py on loopback for one test: TLS with the given certificate (from
// the first byte or after STARTTLS), one user and password, every message it
// takes stored as a JSON file. It ends when this object goes.
class SmtpTestServer {
public:
    // A trickling server takes each message and then answers too slowly to wait for.
    bool start(const TestCertificate &certificate, const QString &user, const QString &password,
               bool trickle = false, TestSecurity security = TestSecurity::Tls)
    {
        m_process.setProgram(QStringLiteral(BRX_TEST_PYTHON));
        QStringList args{QStringLiteral(BRX_SMTP_SERVER_SCRIPT), certificate.cert, certificate.key, user, password,
                         m_folder.path()};
        if (trickle)
            args << QStringLiteral("trickle");
        if (security == TestSecurity::StartTls)
            args << QStringLiteral("starttls");
        if (security == TestSecurity::Plain)
            args << QStringLiteral("plain");
        m_process.setArguments(args);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        // The script prints its port once it listens; wait for that line only.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(15000))
                return false;
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return false;
        m_port = line.mid(5).toInt();
        return m_port > 0;
    }

    ~SmtpTestServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    int port() const { return m_port; }
    QString log() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    // The messages taken so far, in the order they came.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> out;
        const QDir dir(m_folder.path());
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                out << QJsonDocument::fromJson(file.readAll()).object();
        }
        return out;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

} // namespace brx::test
