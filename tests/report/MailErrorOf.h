#pragma once

#include "report/Mail.h"

#include <gtest/gtest.h>

#include <functional>

namespace brx::test {

// Runs `f` and returns the text of the MailError it throws; fails the test
// when it throws nothing.
inline QString mailErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const MailError &e) {
        return e.text();
    }
    ADD_FAILURE() << "no MailError thrown";
    return {};
}

} // namespace brx::test
