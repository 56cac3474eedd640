#pragma once
// The command layer's test set-up: the strings registered, every message
// recorded, the settings pointed at a test device, the online manager offline.

#include "TestDevice.h"

#include "comm/CommEnvironment.h"
#include "comm/CommInterface.h"
#include "comm/CommStrings.h"
#include "outside/comm/SerialComm.h"
#include "platform/base/UserDialogs.h"

#include <gtest/gtest.h>

#include <memory>

class CommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCommStrings();
        m_dialogs = std::make_unique<plat::DialogRecorder>();
        SetCommServices({});
        CommDefaultSettings() = CommSettings{};
        CSerialComm::m_objDebugDialog = CCommDebugDialog{};
    }
    void TearDown() override
    {
        SetCommServices({});
        CommDefaultSettings() = CommSettings{};
        CSerialComm::m_objDebugDialog = CCommDebugDialog{};
        m_dialogs.reset();
    }

    /// Points the settings at a TCP device on 127.0.0.1.
    static void UseTcp(int port, int32_t mode = 1)
    {
        auto& settings = CommDefaultSettings();
        settings.comMode = mode;
        settings.ipAddress = {127, 0, 0, 1};
        settings.ethernetPort = port;
    }
    /// A connection with short waits, so that time-outs cost little.
    static std::unique_ptr<CCommInterface> MakeComm(int timeoutMs = 1000)
    {
        auto comm = std::make_unique<CCommInterface>();
        comm->SerialComm().SetTimeoutOverride(timeoutMs);
        return comm;
    }
    [[nodiscard]] std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }

    std::unique_ptr<plat::DialogRecorder> m_dialogs;
};

/// Requests the device has received so far.
inline size_t CountRequestsOf(testdev::TestDevice& device)
{
    std::lock_guard lock(device.mutex);
    return device.requests.size();
}
