#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace brx::test {

// A command run to its end: its exit code and what it wrote.
struct ToolRun {
    int code = -1; // -1: it did not end within the wait
    QString out, err;
};

// Runs the program with the arguments, in the English locale (so that its
// texts are the code's whatever the machine's language), and waits for it.
inline ToolRun runTool(const QString &program, const QStringList &args, int waitMs = 120000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(waitMs))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace brx::test
