#include "device/hid/HidWatchedInput.h"

#include <algorithm>
#include <utility>

namespace brx {

std::shared_ptr<HidWatchedInput> HidWatchedInput::start(HidPort &port, std::shared_ptr<HidHandlers> handlers,
                                                        std::size_t bufferSize, int retryDelayMs)
{
    auto input = std::make_shared<HidWatchedInput>(port, std::move(handlers), bufferSize, retryDelayMs);
    if (!input->watch())
        return nullptr;
    return input;
}

HidWatchedInput::HidWatchedInput(HidPort &port, std::shared_ptr<HidHandlers> handlers, std::size_t bufferSize,
                                 int retryDelayMs)
    : m_port(&port), m_handlers(std::move(handlers)), m_buffer(bufferSize)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryDelayMs);
    QObject::connect(&m_retry, &QTimer::timeout, [this] {
        if (m_port)
            watch();
    });
}

HidWatchedInput::~HidWatchedInput() { stop(); }

bool HidWatchedInput::watch()
{
    // The port's callback holds the input only weakly: the device owns it.
    return m_port->watch([weak = weak_from_this()] {
        if (const auto input = weak.lock())
            input->service();
    });
}

void HidWatchedInput::stop()
{
    m_retry.stop();
    if (m_port)
        m_port->watch({});
    m_port = nullptr;
}

void HidWatchedInput::service()
{
    if (!m_port)
        return;
    if (m_servicing) {
        // A handler is running a nested event loop: as a reader thread waits
        // for its handler, read on only once that handler has returned.
        m_port->watch({});
        m_resume = true;
        return;
    }
    // However the handlers leave (one could even throw), the next wake-up is
    // served again and paused watching resumes.
    struct Serving {
        HidWatchedInput &in;
        explicit Serving(HidWatchedInput &input) : in(input) { in.m_servicing = true; }
        ~Serving()
        {
            in.m_servicing = false;
            if (in.m_resume && in.m_port) {
                in.m_resume = false;
                in.watch();
            }
        }
    } serving(*this);

    for (int i = 0; i < kMaxReportsPerWake && m_port; ++i) {
        const int n = m_port->read(m_buffer.data(), m_buffer.size(), 0);
        if (n == 0)
            return;
        if (n < 0) {
            // Quiet until the retry: a port in error would wake us at once again.
            const int code = m_port->lastError();
            m_port->watch({});
            m_resume = false;
            m_handlers->readError(code);
            if (m_port)
                m_retry.start();
            return;
        }
        // A handler may check the device in: then m_port is gone, and the
        // buffer, ours, still holds the report it was given.
        m_handlers->report(m_buffer.data(), std::min(std::size_t(n), m_buffer.size()));
    }
}

} // namespace brx
