#include "app/ActivationFilter.h"

#include <gtest/gtest.h>

TEST(ActivationFilter, CountsTheFirstActivationAndReturnsFromOtherProgramWindowsOnly)
{
    int main = 0, setup = 0, viewer = 0;
    brx::ActivationFilter f;
    struct Step {
        const void *window;
        bool counts;
    };
    const Step steps[] = {
        {&main, true},    // first showing
        {&main, false},   // back from another program: the main window was our last active one
        {&setup, false},  // the settings dialog itself does not count
        {&main, true},    // return from the settings dialog
        {&viewer, false},
        {&viewer, false}, // the viewer again after another program
        {&main, true},
    };
    int i = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(f.activated(s.window, &main), s.counts);
    }
}
