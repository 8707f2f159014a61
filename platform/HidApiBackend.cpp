#include "platform/HidApiBackend.h"

#include "platform/ReportDescriptor.h"

#include <QString>
#include <QtGlobal>

#if __has_include(<hidapi.h>)
#include <hidapi.h>
#else
#include <hidapi/hidapi.h>
#endif

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#ifdef Q_OS_LINUX
#include "platform/HidrawPort.h"

#include <cctype>
#include <fstream>
#endif

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>

namespace brx {

namespace {

std::mutex g_initMutex;
int g_users = 0;
bool g_initialised = false;

// The code of the error that made the last hidapi call fail; hidapi itself
// offers only a text.
int platformErrorCode()
{
#ifdef Q_OS_WIN
    const int code = int(GetLastError());
#else
    const int code = errno;
#endif
    return code != 0 ? code : -1;
}

std::string toUtf8(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text).toStdString() : std::string();
}

#ifdef Q_OS_LINUX
// hidapi's paths on Linux are the hidraw nodes ("/dev/hidraw3"): the node's
// name, or empty for another path.
std::string hidrawNode(const std::string &path)
{
    const std::string node = path.substr(path.rfind('/') + 1);
    if (node.size() <= 6 || node.compare(0, 6, "hidraw") != 0)
        return {};
    for (std::size_t i = 6; i < node.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(node[i])))
            return {};
    return node;
}

// sysfs has the descriptor beside each hidraw node.
std::optional<ReportLayout> layoutFromSysfs(const std::string &path)
{
    const std::string node = hidrawNode(path);
    if (node.empty())
        return std::nullopt;
    std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    if (!file)
        return std::nullopt;
    // 4096 bytes: the largest descriptor the kernel accepts.
    std::vector<std::uint8_t> bytes(4096);
    file.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()));
    return parseReportDescriptor(bytes.data(), std::size_t(file.gcount()));
}
#endif

std::optional<ReportLayout> layoutOf(const std::string &path)
{
#ifdef Q_OS_LINUX
    return layoutFromSysfs(path);
#else
    (void)path;
    return std::nullopt;
#endif
}

class HidApiPort final : public HidPort {
public:
    HidApiPort(hid_device *device, const std::optional<ReportLayout> &layout)
        : m_device(device), m_layout(layoutOrFallback(layout))
    {
    }
    ~HidApiPort() override { hid_close(m_device); }

    int read(std::uint8_t *buf, std::size_t size, int timeoutMs) override
    {
        return readWithReportId(m_layout.numbered, buf, size, [&](std::uint8_t *into, std::size_t room) {
            errno = 0;
            const int n = hid_read_timeout(m_device, into, room, timeoutMs);
            if (n < 0)
                m_lastError = platformErrorCode();
            return n;
        });
    }

    int write(const std::uint8_t *report, std::size_t size) override
    {
        errno = 0;
        const int n = hid_write(m_device, report, size);
        if (n < 0)
            m_lastError = platformErrorCode();
        return n;
    }

    int inputReportLength() const override { return m_layout.inputLength; }
    int outputReportLength() const override { return m_layout.outputLength; }
    int lastError() const override { return m_lastError; }

private:
    hid_device *m_device;
    const ReportLayout m_layout;
    std::atomic<int> m_lastError{0};
};

} // namespace

HidApiBackend::HidApiBackend()
{
    std::lock_guard lock(g_initMutex);
    if (g_users++ == 0)
        g_initialised = hid_init() == 0;
}

HidApiBackend::~HidApiBackend()
{
    std::lock_guard lock(g_initMutex);
    if (--g_users == 0 && g_initialised) {
        hid_exit();
        g_initialised = false;
    }
}

std::vector<HidDeviceEntry> HidApiBackend::enumerate()
{
    std::vector<HidDeviceEntry> entries;
    if (!g_initialised)
        return entries;
    hid_device_info *list = hid_enumerate(0, 0); // nullptr: none, or no access
    // No list and words why: the listing itself failed (a system where the
    // layer lacks what it needs), not merely no device plugged in.
    const wchar_t *why = list ? nullptr : hid_error(nullptr);
    m_problem = why && *why ? toUtf8(why) : std::string();
    for (const hid_device_info *info = list; info != nullptr; info = info->next) {
        if (info->path == nullptr)
            continue;
        entries.push_back({info->path, toUtf8(info->product_string)});
    }
    hid_free_enumeration(list);
    return entries;
}

std::string HidApiBackend::problem() const
{
    if (!g_initialised)
        return "hid_init() failed";
    return m_problem;
}

std::unique_ptr<HidPort> HidApiBackend::open(const std::string &path)
{
    if (!g_initialised)
        return nullptr;
#ifdef Q_OS_LINUX
    // The node itself, so that the event loop can watch it (see HidrawPort).
    if (!hidrawNode(path).empty())
        return HidrawPort::open(path, layoutOf(path));
#endif
    hid_device *device = hid_open_path(path.c_str());
    if (device == nullptr)
        return nullptr;
    return std::make_unique<HidApiPort>(device, layoutOf(path));
}

} // namespace brx
