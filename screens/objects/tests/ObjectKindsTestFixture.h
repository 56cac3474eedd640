#pragma once
// The screen model's fixture with the object kinds' texts, a y-up image to
// draw on, a byte stream to write records into and the report lines.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/File.h"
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
    /// Writes a record and reads it back into another record of its class.
    template <typename Record>
    static std::vector<uint8_t> RoundTrip(Record& written, Record& read)
    {
        plat::MemoryFile file;
        EXPECT_TRUE(written.Write(file));
        const std::vector<uint8_t> bytes = file.Bytes();
        EXPECT_EQ(bytes.size(), size_t(bytes[0] | bytes[1] << 8)) << "the frame counts the whole record";
        plat::MemoryFile in(std::vector<uint8_t>(bytes.begin() + 3, bytes.end()));
        read.m_storedLength.SetValue(bytes[0] | bytes[1] << 8);
        EXPECT_TRUE(read.Read(in));
        EXPECT_EQ(in.Tell(), in.Length()) << "the reader takes the whole body";
        return bytes;
    }
    static std::vector<std::string> Texts(const CDrawObj& object)
    {
        std::vector<std::string> lines;
        for (const CPrintStringInfo& line : object.m_printLines)
            lines.push_back(line.text);
        return lines;
    }
    static bool HasLine(const CDrawObj& object, const std::string& text)
    {
        const std::vector<std::string> lines = Texts(object);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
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
