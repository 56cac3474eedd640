#pragma once
// Waiting in GUI tests for what worker threads hand to the user interface.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/tests/UiTestShots.h"

/// Pumps the user interface until the condition holds, for up to eight seconds.
inline bool UiEventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i) {
        plat::ui::testing::PumpUiEvents(2);
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
