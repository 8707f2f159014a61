#pragma once

#include <QString>

#include <functional>

class QUrl;

namespace brx {

// The help system: one help file, opened at a topic number.
class Help {
public:
    virtual ~Help() = default;
    // Returns an empty text when the viewer was started, otherwise the message to show.
    virtual QString showTopic(const QString &helpFile, int topic) = 0;
    // The program is ending: close the viewer if we own one.
    virtual void quit() = 0;
};

// Opens the help file, found relative to the working folder, with the
// platform's help viewer: the HTML Help viewer at the topic's map id on
// Windows, the desktop's handler for the file elsewhere. Where there is no
// such file, the user guide shipped beside the program is opened in the
// browser instead.
class SystemHelp : public Help {
public:
    // `open` hands a file to the desktop (a test records it instead).
    explicit SystemHelp(QString guideFile = {}, std::function<bool(const QUrl &)> open = {});
    QString showTopic(const QString &helpFile, int topic) override;
    void quit() override;

private:
    QString m_guide;
    std::function<bool(const QUrl &)> m_open;
};

} // namespace brx
