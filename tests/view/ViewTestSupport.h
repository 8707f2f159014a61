#pragma once

// A device state for the view tests, built the way frames leave it: the fields
// the decoder sets plus the frame image the idle pass reads its masks and
// values from.

#include "device/DeviceState.h"
#include "view/PageModel.h"

#include <cstdint>
#include <memory>

namespace brx::test {

struct ViewState {
    std::unique_ptr<DeviceState> owned = std::make_unique<DeviceState>();
    DeviceState &s = *owned;

    ViewState &mode(int mode, int subMode = 0)
    {
        s.mode = mode;
        s.subMode = subMode;
        return *this;
    }
    ViewState &running(int elapsedSeconds)
    {
        s.runFlag = 1;
        return u16(3, elapsedSeconds);
    }
    // Frame bytes 5 and 6: present channels and enabled ordinals.
    ViewState &channels(int present, int enabled)
    {
        return byte(5, present).byte(6, enabled);
    }
    ViewState &byte(int at, int v)
    {
        s.frame[std::size_t(at)] = std::uint8_t(v);
        return *this;
    }
    ViewState &u16(int at, int v)
    {
        return byte(at, v & 0xFF).byte(at + 1, (v >> 8) & 0xFF);
    }
    ViewState &model(int code)
    {
        s.info[12] = std::uint8_t(code);
        return *this;
    }
};

} // namespace brx::test
