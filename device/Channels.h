#pragma once

// The bench's channels as its frames describe them: a present mask by channel,
// and an enabled mask by present ordinal (the n-th present channel's bit is
// bit n, whichever channel that is). Everything that maps between the two
// walks the present channels in channel order; this is that walk. Also the
// sample period of every channel's current trace.

#include "device/DeviceState.h"

namespace brx {

// One sample every 0.0071420004 ms: the single-precision value 0x3BEA0771,
// which the time values are multiplied by, so 2500 samples span 17.855 ms.
inline constexpr float kSamplePeriodMs = 0.0071420004f;

struct PresentChannel {
    int channel; // 0..kChannels-1
    int ordinal; // its place among the present channels, from 0

    constexpr bool enabledIn(int enabledMask) const { return (enabledMask >> ordinal) & 1; }
};

// The present channels of a mask in channel order, each with its ordinal:
//   for (const PresentChannel p : PresentChannels(mask)) ...
// Bits above the last channel name no channel and are ignored.
class PresentChannels {
public:
    constexpr explicit PresentChannels(int presentMask) : m_mask(presentMask & ((1 << kChannels) - 1)) {}

    class iterator {
    public:
        constexpr iterator(int mask, int channel, int ordinal) : m_mask(mask), m_channel(channel), m_ordinal(ordinal)
        {
            skipAbsent();
        }
        constexpr PresentChannel operator*() const { return {m_channel, m_ordinal}; }
        constexpr iterator &operator++()
        {
            ++m_channel;
            ++m_ordinal;
            skipAbsent();
            return *this;
        }
        constexpr bool operator==(const iterator &o) const { return m_channel == o.m_channel; }

    private:
        constexpr void skipAbsent()
        {
            while (m_channel < kChannels && !((m_mask >> m_channel) & 1))
                ++m_channel;
        }
        int m_mask, m_channel, m_ordinal;
    };

    constexpr iterator begin() const { return {m_mask, 0, 0}; }
    constexpr iterator end() const { return {m_mask, kChannels, 0}; }

    constexpr int count() const
    {
        int n = 0;
        for (PresentChannel p : *this)
            n = p.ordinal + 1;
        return n;
    }
    // The channel of a present ordinal; -1 when fewer channels are present.
    constexpr int channelOf(int ordinal) const
    {
        for (PresentChannel p : *this)
            if (p.ordinal == ordinal)
                return p.channel;
        return -1;
    }
    // The channels, by channel bit, that are present and whose ordinal is enabled.
    constexpr int enabledChannels(int enabledMask) const
    {
        int channels = 0;
        for (PresentChannel p : *this)
            if (p.enabledIn(enabledMask))
                channels |= 1 << p.channel;
        return channels;
    }

private:
    int m_mask;
};

} // namespace brx
