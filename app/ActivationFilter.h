#pragma once

namespace brx {

// Decides which activations of the main window count as the program's own:
// its first one, and each return to it from another window of the program.
// A return from another program (the main window was the program's last active
// window) does not count, nor do message boxes, menus and other transient windows,
// which the caller leaves out.
class ActivationFilter {
public:
    // Called with each window of the program that becomes active.
    bool activated(const void *window, const void *mainWindow)
    {
        const bool counts = window == mainWindow && m_last != mainWindow;
        m_last = window;
        return counts;
    }

private:
    const void *m_last = nullptr;
};

} // namespace brx
