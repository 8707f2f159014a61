// Decoding runs once per frame while the bench streams Test frames; it must
// not touch the heap. This file replaces the global allocation functions of
// the whole test binary with counting ones, which is why it stands alone.

#include "DeviceTestSupport.h"

#include "device/FrameDecoder.h"
#include "device/UpdateRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

// Windows' C library has no aligned_alloc, and what its own aligned
// allocation gives must go back through its own aligned free.
#ifdef _WIN32
void *alignedAlloc(std::size_t align, std::size_t size) { return _aligned_malloc(size, align); }
void alignedFree(void *p) { _aligned_free(p); }
#else
void *alignedAlloc(std::size_t align, std::size_t size) { return std::aligned_alloc(align, size); }
void alignedFree(void *p) { std::free(p); }
#endif

// Per thread, so that a Qt or test-runner thread allocating meanwhile does not count.
thread_local std::size_t t_allocations = 0;

void *countedAlloc(std::size_t size)
{
    ++t_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *countedAlignedAlloc(std::size_t size, std::align_val_t align)
{
    ++t_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void *p = alignedAlloc(a, rounded ? rounded : a))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size) { return countedAlloc(size); }
void *operator new[](std::size_t size) { return countedAlloc(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new(std::size_t size, std::align_val_t align) { return countedAlignedAlloc(size, align); }
void *operator new[](std::size_t size, std::align_val_t align) { return countedAlignedAlloc(size, align); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { alignedFree(p); }
void operator delete[](void *p, std::align_val_t) noexcept { alignedFree(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { alignedFree(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { alignedFree(p); }

namespace {

using namespace brx;
using brx::test::FrameBytes;

// Hooks that do nothing, as the allocation count must see the decoder alone.
class QuietHooks : public DecoderHooks {
public:
    bool hasCurrentDevice() const override { return true; }
    void sendKeepAlive() override {}
    void linkAlive() override {}
    void benchMessage(int) override {}
    void restartKeepAlive() override {}
    void datagramReceived() override {}
};

TEST(NoAllocation, CounterSeesAnAllocation)
{
    const std::size_t before = t_allocations;
    // A direct call, which unlike a new-expression may not be elided.
    void *p = ::operator new(16);
    ::operator delete(p);
    EXPECT_EQ(t_allocations, before + 1);
}

TEST(NoAllocation, DecodingFramesDatagramsAndUpdateRulesAllocatesNothing)
{
    auto state = std::make_unique<DeviceState>();
    QuietHooks hooks;
    FrameBytes test = FrameBytes::header(7, ModeTest, 71).set(5, 0b000101);
    for (std::size_t i = 8; i < 64; ++i)
        test.set(i, int(i));
    const FrameBytes page2 = FrameBytes::header(1, ModeTest, 2).set(2, 0x21);
    const FrameBytes settings = FrameBytes::header(20, ModeSettings, 0).set(2, 0x31);
    FrameBytes cleaning = FrameBytes::header(0, ModeCleaning, 4).set(8, 25);
    for (int i = 0; i < kChannels; ++i)
        cleaning.setU16(9 + 2 * i, 1000 * i);
    const FrameBytes flow = FrameBytes::header(0, ModeFlow, 3, FlowAuto).set(14, 2);
    const std::uint8_t datagram[] = {0xE5, 0x5E, 0x0F, 0x00, 0x02, 0x00, 0x00};
    const std::uint8_t shortDatagram[] = {0xE5, 0x5E, 0x01, 0x02};

    const std::size_t before = t_allocations;
    for (const FrameBytes *f : std::initializer_list<const FrameBytes *>{&test, &page2, &settings, &cleaning, &flow}) {
        brx::test::decode(*state, *f, hooks);
        updateElapsedAndInfo(*state);
        updateMasks(*state);
        updateChannelMap(*state);
        updateFlow(*state);
    }
    decodeDatagram(*state, datagram, sizeof datagram, hooks);
    decodeDatagram(*state, shortDatagram, sizeof shortDatagram, hooks);
    const std::size_t after = t_allocations;

    EXPECT_EQ(after, before);
    EXPECT_EQ(state->mode, ModeFlow); // the work above was really done: the last datagram set it
    EXPECT_EQ(state->cleaningStep, 25);
}

} // namespace
