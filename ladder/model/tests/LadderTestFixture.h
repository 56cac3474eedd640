#pragma once
// A fresh application object, project tag list and string table per test,
// with the dialogs recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/gfx/Canvas.h"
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

/// The parts one after another.
inline std::vector<uint8_t> JoinBytes(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// The page from (-420, 1000) to (-180, 900), two pixels per unit, y up.
inline std::unique_ptr<plat::ImageCanvas> PageCanvas()
{
    auto canvas = std::make_unique<plat::ImageCanvas>(480, 200);
    canvas->SetScaleMapping(840, 2000, 2, -2);
    return canvas;
}
