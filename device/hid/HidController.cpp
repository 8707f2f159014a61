#include "device/hid/HidController.h"

#include "device/hid/HidWatchedInput.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace brx {

namespace {

// Reports never exceed this on any HID stack we run on; the reader's buffer is
// at least this big so that a device whose descriptor could not be read still
// gets its reports whole.
constexpr int kMinReadBuffer = 4096;

// How long a reader stays awake waiting for its hand-over before it sleeps.
// Waking a thread that sleeps on another core costs tens of microseconds (more
// in a virtual machine), while the UI thread mostly finishes a frame within a
// few: without this the two wake-ups of each report, not the work, bound the
// rate of a streaming bench. At the bench's real rate the UI thread is asleep
// when a report comes; the spin then backs off (see HandOverSpin).
constexpr auto kHandOverSpin = std::chrono::microseconds(20);

bool sameList(const std::vector<HidDeviceEntry> &a, const std::vector<HidDeviceEntry> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const HidDeviceEntry &x, const HidDeviceEntry &y) {
                          return x.path == y.path && x.productName == y.productName;
                      });
}

} // namespace

// ---------------------------------------------------------------------------
// State shared by a device, its reader thread and the hand-overs it posted.
// A hand-over keeps the link alive after its device is gone, which is how it
// learns that the device was checked in and drops its report.

struct HidController::Device::Link {
    std::mutex mutex;
    // Two kinds of waiting, each with its own condition, so that a keep-alive
    // written while the reader waits for its hand-over does not wake it for
    // nothing (once per frame): taking turns at the port, and a hand-over
    // finished (or the reader told to stop). Every change is announced with
    // notify_all on the condition its waiters use.
    std::condition_variable portTurn;
    std::condition_variable handOver;

    // Guarded by mutex.
    bool stop = false;
    bool portBusy = false;     // a read or a write is inside the port
    int writersWaiting = 0;    // the reader lets these go first
    std::uint64_t posted = 0;  // reports the reader has handed over
    std::uint64_t handled = 0; // reports the UI thread has finished with
    // A copy of handled that the reader may poll without the lock.
    std::atomic<std::uint64_t> handledHint{0};

    // Filled by the reader before it posts a report; read by the UI thread
    // while the reader waits for that report's hand-over to finish. The
    // hand-over queue's mutex orders the filling before the reading.
    std::vector<std::uint8_t> buffer;

    // UI thread only; the device's own.
    std::shared_ptr<HidHandlers> handlers;
};

namespace {

using Link = HidController::Device::Link;

// One report or read error on its way from a reader to the UI thread.
struct HandOver {
    std::shared_ptr<Link> link;
    int size = 0;             // > 0: a report of that many bytes in the link's buffer
    std::uint64_t ticket = 0; // of the report
    int error = 0;            // size 0: the read failed with this code
};

// Runs on the UI thread: hands the report in the link's buffer to the data
// handler, unless the device was checked in since the reader posted it.
void deliverReport(const std::shared_ptr<Link> &link, int size, std::uint64_t ticket)
{
    // Release the reader however the handler leaves (it could even throw).
    struct Done {
        Link &l;
        std::uint64_t ticket;
        ~Done()
        {
            {
                std::lock_guard lock(l.mutex);
                l.handled = ticket;
                l.handledHint.store(ticket, std::memory_order_release);
            }
            l.handOver.notify_all();
        }
    } done{*link, ticket};

    link->handlers->report(link->buffer.data(), std::size_t(size));
}

} // namespace

// Carries the hand-overs of all readers of one controller to the UI thread, a
// child of the controller. A reader queues its hand-over here, under our own
// mutex, and then wakes the UI thread with a queued call that carries nothing
// of ours: the call event is made, queued and freed inside Qt alone. So the
// report buffer and the hand-over are published through a std::mutex, which a
// thread checker sees, and not only through the locking inside Qt's event
// queue, which it cannot see unless Qt itself is built for it.
//
// One wake-up per hand-over, and each delivers the oldest one, so that the
// order and the number of deliveries are those of one event per report, a
// nested event loop inside a handler included.
class HidHandOverQueue final : public QObject {
    Q_OBJECT
public:
    explicit HidHandOverQueue(QObject *parent)
        : QObject(parent)
        , m_wake(staticMetaObject.method(staticMetaObject.indexOfMethod("deliverNext()")))
    {
        setObjectName(QStringLiteral("HidHandOver"));
        Q_ASSERT(m_wake.isValid());
    }

    // Reader thread.
    void post(HandOver handOver)
    {
        // The wake-up is posted under the lock as well: deliverNext() takes the
        // lock before anything else, so whatever Qt allocated for the call is
        // also published to the UI thread through this mutex before Qt frees it there.
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(handOver));
        m_wake.invoke(this, Qt::QueuedConnection);
    }

    // UI thread, once for each post().
    Q_INVOKABLE void deliverNext()
    {
        HandOver next;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                return;
            next = std::move(m_pending.front());
            m_pending.pop_front();
        }
        if (next.size > 0)
            deliverReport(next.link, next.size, next.ticket);
        else
            next.link->handlers->readError(next.error);
    }

private:
    const QMetaMethod m_wake;
    std::mutex m_mutex;
    std::deque<HandOver> m_pending; // guarded by m_mutex
};

namespace {

// The reader thread of one claimed device. The queue belongs to the
// controller and outlives the reader.
// Stays awake for a hand-over only while that pays. When the UI thread is
// asleep as reports come (the bench's real rate) or busy drawing, a spin ends
// in a sleep all the same; after such a miss the next reports skip the spin,
// twice as many after each further miss, and the first hand-over that
// completes within a spin brings the spin back for every report.
class HandOverSpin {
public:
    void await(Link &l, std::uint64_t ticket)
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        const auto awakeUntil = std::chrono::steady_clock::now() + kHandOverSpin;
        while (l.handledHint.load(std::memory_order_acquire) < ticket) {
            if (std::chrono::steady_clock::now() >= awakeUntil) {
                m_skip = m_backOff;
                m_backOff = std::min(m_backOff * 2, kMaxBackOff);
                return;
            }
            std::this_thread::yield(); // the UI thread may share this core
        }
        m_backOff = 1;
    }

private:
    static constexpr int kMaxBackOff = 64;
    int m_skip = 0;
    int m_backOff = 1;
};

void runReader(std::shared_ptr<Link> link, HidPort *port, HidHandOverQueue *queue)
{
    Link &l = *link;
    HandOverSpin spin;
    for (;;) {
        {
            std::unique_lock lock(l.mutex);
            // Take turns with writers: the port is free between two reads, and a
            // writer that waits for it goes first.
            l.portTurn.wait(lock, [&] { return l.stop || (!l.portBusy && l.writersWaiting == 0); });
            if (l.stop)
                return;
            l.portBusy = true;
        }
        int n = port->read(l.buffer.data(), l.buffer.size(), HidController::kReadTimeoutMs);
        const int error = n < 0 ? port->lastError() : 0;
        {
            std::lock_guard lock(l.mutex);
            l.portBusy = false;
        }
        l.portTurn.notify_all();

        if (n == 0)
            continue; // nothing within the timeout: look for a stop or a writer, read again

        if (n > 0) {
            n = std::min(n, int(l.buffer.size()));
            std::uint64_t ticket;
            {
                std::lock_guard lock(l.mutex);
                ticket = ++l.posted;
            }
            // Not a blocking queued call: check-in joins this thread from the UI
            // thread, so the reader must wait in a way that a stop can end.
            queue->post({link, n, ticket, 0});
            spin.await(l, ticket);
            std::unique_lock lock(l.mutex);
            l.handOver.wait(lock, [&] { return l.stop || l.handled >= ticket; });
            if (l.stop)
                return;
        } else {
            queue->post({link, 0, 0, error});
            std::unique_lock lock(l.mutex);
            if (l.handOver.wait_for(lock, std::chrono::milliseconds(HidController::kRetryDelayMs),
                              [&] { return l.stop; }))
                return;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------

HidController::Device::Device(HidController &owner, std::string path, std::unique_ptr<HidPort> port)
    : m_owner(owner)
    , m_path(std::move(path))
    , m_port(std::move(port))
    , m_handlers(std::make_shared<HidHandlers>())
{
    // The port is asked once; the reader may be inside read() whenever the UI
    // thread wants a length later.
    m_inputLength = m_port->inputReportLength();
    m_outputLength = m_port->outputReportLength();
    const auto bufferSize = std::size_t(std::max(m_inputLength, kMinReadBuffer));
    m_watched = HidWatchedInput::start(*m_port, m_handlers, bufferSize, kRetryDelayMs);
    if (m_watched)
        return;
    m_link = std::make_shared<Link>();
    m_link->handlers = m_handlers;
    m_link->buffer.resize(bufferSize);
    auto *queue = m_owner.findChild<HidHandOverQueue *>(QStringLiteral("HidHandOver"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(queue);
    m_reader = std::thread(runReader, m_link, m_port.get(), queue);
}

HidController::Device::~Device()
{
    shutdown();
}

void HidController::Device::shutdown()
{
    // From here on, a report still on its way to this device's handlers finds
    // it checked in.
    m_handlers->checkedIn = true;
    if (m_watched) {
        // Also from inside this device's own handler: the input lets go of the
        // port, and the port copes with going while it calls us.
        m_watched->stop();
        m_watched.reset();
        m_port.reset();
        return;
    }
    if (!m_link) // shut down before
        return;
    {
        std::lock_guard lock(m_link->mutex);
        m_link->stop = true;
    }
    m_link->portTurn.notify_all();
    m_link->handOver.notify_all();
    if (m_reader.joinable())
        m_reader.join();
    m_port.reset();
}

void HidController::Device::assertUiThread() const
{
    m_owner.assertUiThread();
}

void HidController::Device::setDataHandler(DataHandler handler)
{
    assertUiThread();
    m_handlers->data = std::make_shared<const DataHandler>(std::move(handler));
}

void HidController::Device::setErrorHandler(std::function<void(int code)> handler)
{
    assertUiThread();
    m_handlers->error = std::make_shared<const std::function<void(int)>>(std::move(handler));
}

void HidController::Device::setInputBuffers(int count)
{
    assertUiThread();
    m_inputBuffers = count;
}

void HidController::Device::setOverlappedBuffers(int count)
{
    assertUiThread();
    m_overlappedBuffers = count;
}

bool HidController::Device::writeOutputReport(const std::uint8_t *report, std::size_t size)
{
    assertUiThread();
    if (report == nullptr || size == 0 || !m_port)
        return false;
    if (m_watched) // the port is ours alone on this thread
        return m_port->write(report, size) >= 0;
    Link &l = *m_link;
    {
        std::unique_lock lock(l.mutex);
        ++l.writersWaiting;
        l.portTurn.wait(lock, [&] { return !l.portBusy; });
        --l.writersWaiting;
        l.portBusy = true;
    }
    const int n = m_port->write(report, size);
    {
        std::lock_guard lock(l.mutex);
        l.portBusy = false;
    }
    l.portTurn.notify_all();
    return n >= 0;
}

// ---------------------------------------------------------------------------

HidController::HidController(HidBackend &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_poll(new QTimer(this))
{
    // The list is polled rather than watched through the platform's hot-plug
    // notifications: the same code on every system, nothing more to link, and
    // a change is seen within one interval.
    m_poll->setObjectName(QStringLiteral("HidDevicePoll"));
    m_poll->setInterval(kDefaultPollIntervalMs);
    connect(m_poll, &QTimer::timeout, this, &HidController::pollNow);
    m_poll->start();
    new HidHandOverQueue(this);
    QTimer::singleShot(0, this, &HidController::initialEnumeration);
}

HidController::~HidController()
{
    m_poll->stop();
    // Stop every reader before the QObject part goes: the readers post to its
    // hand-over queue, a child.
    for (auto &device : m_claimed)
        device->shutdown();
    m_claimed.clear();
}

void HidController::assertUiThread() const
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "HidController",
               "called off the user-interface thread");
}

int HidController::deviceCount() const
{
    assertUiThread();
    return int(m_entries.size());
}

std::string HidController::productName(int index) const
{
    assertUiThread();
    if (index < 0 || index >= deviceCount())
        return {};
    return m_entries[std::size_t(index)].productName;
}

HidDevice *HidController::checkOut(int index)
{
    assertUiThread();
    if (index < 0 || index >= deviceCount())
        return nullptr;
    const std::string &path = m_entries[std::size_t(index)].path;
    // Exclusive: a second reader on the same device would split its reports.
    for (const auto &claimed : m_claimed)
        if (claimed->path() == path)
            return nullptr;
    std::unique_ptr<HidPort> port = m_backend.open(path);
    if (!port)
        return nullptr;
    m_claimed.push_back(std::unique_ptr<Device>(new Device(*this, path, std::move(port))));
    return m_claimed.back().get();
}

void HidController::checkIn(HidDevice *device)
{
    assertUiThread();
    const auto it = std::find_if(m_claimed.begin(), m_claimed.end(),
                                 [device](const auto &d) { return d.get() == device; });
    if (it == m_claimed.end())
        return;
    std::unique_ptr<Device> released = std::move(*it);
    m_claimed.erase(it);
    released->shutdown();
}

void HidController::setPollInterval(int ms)
{
    assertUiThread();
    m_poll->setInterval(ms);
}

int HidController::pollInterval() const
{
    return m_poll->interval();
}

void HidController::pollNow()
{
    assertUiThread();
    std::vector<HidDeviceEntry> entries = m_backend.enumerate();
    if (sameList(entries, m_entries))
        return;
    m_entries = std::move(entries);
    // A copy: the handler may assign a new one while it runs.
    if (const auto notify = onDeviceListChange)
        notify();
}

void HidController::initialEnumeration()
{
    m_entries = m_backend.enumerate();
    if (const auto notify = onDeviceListChange)
        notify();
}

} // namespace brx

#include "HidController.moc"
