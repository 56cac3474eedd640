#pragma once
// A fresh application object, project tag list and string table per test,
// with the dialogs recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "tags/TagDialogUtilities.h"

class LadderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CTagList* AddTag(uint32_t id, const std::string& name, const std::string& address = "R1",
                     int32_t ioType = TAG_IO_PLC1, uint8_t dataType = 5);
    static void SetAddress(CTagList& tag, uint8_t memoryType, uint16_t word, uint8_t bit = 255);

    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CTarvoApp> m_app;
    std::unique_ptr<CProjectTagList> m_projectTags;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;
};
