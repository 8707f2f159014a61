#pragma once

// A scripted HID platform for the access-layer tests: ports whose read() blocks
// (for at most its timeout) on a queue of scripted reports and errors, and that
// notice when a read, a write or a close overlap. A port can also be one that
// the event loop watches; the test then plays the event loop's part (poke()).

#include "platform/HidBackend.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brx::test {

// Pumps the UI thread's events until pred() holds; false when it did not
// within the deadline.
template <class Pred>
bool pumpUntil(Pred pred, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// What one device's port is told to do and what it saw. The test keeps it; the
// port, owned by the controller, shares it.
struct PortScript {
    std::mutex mutex;
    std::condition_variable cv;

    struct Step {
        std::vector<std::uint8_t> report; // with the report ID in byte 0
        int error = 0;                    // not 0: the read fails with this code
    };
    std::deque<Step> steps;
    // When the steps run out: every read at once returns the next report of an
    // endless stream, {0, counter (4 bytes, little-endian)}.
    bool stream = false;
    std::uint32_t nextCounter = 0;

    int inputLength = 65;
    int outputLength = 65;
    int writeResult = 0; // 0: the size written; otherwise returned as it is
    // The port can be watched; its watch callback is kept here while it is.
    bool watchable = false;
    std::shared_ptr<const std::function<void()>> ready;

    // Observations.
    int readCalls = 0;
    int readsDone = 0;  // reads that returned a report or an error
    int readsOffOwnThread = 0; // reads on another thread than the one that made the script
    const std::thread::id ownThread = std::this_thread::get_id();
    // In the order they happened: "r<first payload byte>" for a report read,
    // "e" for a failed read, "w<byte 2>" for a write.
    std::vector<std::string> log;
    bool inRead = false;
    bool inWrite = false;
    int overlaps = 0;   // a read, write or close while another one was inside the port
    std::vector<std::vector<std::uint8_t>> writes;
    int opened = 0;
    int closed = 0;

    void pushReport(std::vector<std::uint8_t> report)
    {
        {
            std::lock_guard lock(mutex);
            steps.push_back({std::move(report), 0});
        }
        cv.notify_all();
    }
    void pushError(int code)
    {
        {
            std::lock_guard lock(mutex);
            steps.push_back({{}, code});
        }
        cv.notify_all();
    }

    // Waits without pumping events (so that a hand-over stays queued).
    template <class Pred>
    bool waitFor(Pred pred, int timeoutMs = 10000)
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(*this); });
    }
    template <class T>
    T get(T PortScript::*field)
    {
        std::lock_guard lock(mutex);
        return this->*field;
    }

    bool watching()
    {
        std::lock_guard lock(mutex);
        return ready != nullptr;
    }
    // Does what the event loop does when a watched port has input waiting:
    // runs its callback. False when the port is not being watched.
    bool poke()
    {
        std::shared_ptr<const std::function<void()>> callback;
        {
            std::lock_guard lock(mutex);
            callback = ready;
        }
        if (!callback)
            return false;
        (*callback)();
        return true;
    }
};

class FakePort final : public HidPort {
public:
    explicit FakePort(std::shared_ptr<PortScript> script) : m_s(std::move(script))
    {
        std::lock_guard lock(m_s->mutex);
        ++m_s->opened;
    }
    ~FakePort() override
    {
        {
            std::lock_guard lock(m_s->mutex);
            if (m_s->inRead || m_s->inWrite)
                ++m_s->overlaps;
            ++m_s->closed;
            m_s->ready = nullptr;
        }
        m_s->cv.notify_all();
    }

    int read(std::uint8_t *buf, std::size_t size, int timeoutMs) override
    {
        PortScript &s = *m_s;
        std::unique_lock lock(s.mutex);
        if (s.inRead || s.inWrite)
            ++s.overlaps;
        s.inRead = true;
        ++s.readCalls;
        if (std::this_thread::get_id() != s.ownThread)
            ++s.readsOffOwnThread;
        s.cv.notify_all();
        // The port stays "in read" while it waits, as a real blocking read does.
        s.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [&] { return !s.steps.empty() || s.stream; });
        int result = 0;
        if (!s.steps.empty()) {
            PortScript::Step step = std::move(s.steps.front());
            s.steps.pop_front();
            if (step.error != 0) {
                m_lastError = step.error;
                result = -1;
                s.log.push_back("e");
            } else {
                result = int(std::min(size, step.report.size()));
                std::memcpy(buf, step.report.data(), std::size_t(result));
                s.log.push_back("r" + std::to_string(result > 1 ? buf[1] : 0));
            }
            ++s.readsDone;
        } else if (s.stream && size >= 5) {
            const std::uint32_t c = s.nextCounter++;
            const std::uint8_t report[5] = {0, std::uint8_t(c), std::uint8_t(c >> 8),
                                            std::uint8_t(c >> 16), std::uint8_t(c >> 24)};
            std::memcpy(buf, report, sizeof report);
            result = int(sizeof report);
            ++s.readsDone;
        }
        s.inRead = false;
        lock.unlock();
        s.cv.notify_all();
        return result;
    }

    int write(const std::uint8_t *report, std::size_t size) override
    {
        PortScript &s = *m_s;
        std::unique_lock lock(s.mutex);
        if (s.inRead || s.inWrite)
            ++s.overlaps;
        s.inWrite = true;
        s.writes.emplace_back(report, report + size);
        s.log.push_back("w" + std::to_string(size > 2 ? report[2] : 0));
        // Stay inside the port a moment with the lock released, so that a read
        // started meanwhile is caught.
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
        s.inWrite = false;
        const int result = s.writeResult != 0 ? s.writeResult : int(size);
        lock.unlock();
        s.cv.notify_all();
        return result;
    }

    bool watch(std::function<void()> ready) override
    {
        std::lock_guard lock(m_s->mutex);
        if (!m_s->watchable)
            return false;
        m_s->ready = ready ? std::make_shared<const std::function<void()>>(std::move(ready)) : nullptr;
        return true;
    }

    int inputReportLength() const override { return m_s->inputLength; }
    int outputReportLength() const override { return m_s->outputLength; }
    int lastError() const override { return m_lastError; }

private:
    std::shared_ptr<PortScript> m_s;
    int m_lastError = 0;
};

// Devices of the fake system. enumerate() and open() run on the UI thread, as
// do the tests, so the lists need no lock.
class FakeBackend final : public HidBackend {
public:
    std::vector<HidDeviceEntry> entries;
    std::map<std::string, std::shared_ptr<PortScript>> scripts; // no script: open() fails

    // Adds a device that can be opened; returns its script.
    std::shared_ptr<PortScript> add(const std::string &path, const std::string &product)
    {
        entries.push_back({path, product});
        auto script = std::make_shared<PortScript>();
        scripts[path] = script;
        return script;
    }

    std::vector<HidDeviceEntry> enumerate() override { return entries; }
    std::unique_ptr<HidPort> open(const std::string &path) override
    {
        const auto it = scripts.find(path);
        if (it == scripts.end())
            return nullptr;
        return std::make_unique<FakePort>(it->second);
    }
};

} // namespace brx::test
