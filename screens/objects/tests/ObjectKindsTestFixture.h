#pragma once
// The screen model's fixture with the object kinds' texts, a y-up image to
// draw on and a byte stream to write records into.

#include <memory>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "screens/model/tests/ScreenModelTestFixture.h"
#include "screens/objects/ObjectKindStrings.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

class ObjectKindsTest : public ScreenModelTest {
protected:
    static constexpr plat::Color kWhite = 0xFFFFFF;

    void SetUp() override
    {
        ScreenModelTest::SetUp();
        RegisterScreenObjectStrings();
    }
    /// A square image with logical y up: logical (x, y) is pixel (x, size - 1 - y).
    static std::unique_ptr<plat::ImageCanvas> MakeCanvas(int size = 200)
    {
        auto dc = std::make_unique<plat::ImageCanvas>(size, size);
        dc->SetScaleMapping(0, size - 1, 1, -1);
        return dc;
    }
    CTagList* AddProjectTag(uint32_t id, const std::string& name)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = 0;
        tag->m_nIoType = TAG_IO_INTERNAL;
        return GetProjectTagList().Add(std::move(tag));
    }

    CProjectTagList m_projectTags;
};
