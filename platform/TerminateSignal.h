#pragma once

#include <QObject>

namespace brx {

// The system asks the program to end: a terminate, hang-up or interrupt
// signal (logout, shutdown, `kill`, Ctrl+C in the starting terminal). The
// signal only marks the request; `received` is emitted later on the
// user-interface thread, where the program can close as the user would.
// On Windows the session's end reaches the program as the application's
// commit-data request instead, which the main window handles itself.
class TerminateSignal : public QObject {
    Q_OBJECT
public:
    // The one instance; installs the handlers the first time it is asked for.
    static TerminateSignal &instance();

signals:
    void received();

private:
    TerminateSignal();
    void install();
};

} // namespace brx
