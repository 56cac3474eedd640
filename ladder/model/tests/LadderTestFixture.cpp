/*
 * Gives each LadderTest a fresh string table, program loader, application, dialog recorder and
 * project tag list, and installs the loader and application as globals. TearDown uninstalls each
 * global before freeing its owner. AddTag and SetAddress build tags in the project list for the
 * tests.
 */
#include "LadderTestFixture.h"

#include "app/AppStrings.h"
#include "app/Globals.h"
#include "ladder/model/LadderModelStrings.h"
#include "platform/base/StringTable.h"
#include "tags/TagsStrings.h"

void LadderTest::SetUp()
{
    // Clearing first stops strings registered by an earlier test from surviving into this one.
    plat::StringTable::Instance().Clear();
    plat::StringTable::Instance().Register("app", AppStrings());
    RegisterTagsStrings();
    RegisterLadderModelStrings();
    m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
    InstallProgramLoader(m_loader.get());
    m_app = std::make_unique<CTarvoApp>();
    InstallTheApp(m_app.get());
    m_dialogs = std::make_unique<plat::DialogRecorder>();
    m_projectTags = std::make_unique<CProjectTagList>();
    g_bTagNameAsAddress = false;
    g_bLongTagNames = true;
}

void LadderTest::TearDown()
{
    m_projectTags.reset();
    m_dialogs.reset();
    // The global is set to null before the app is freed, so it never points at a freed object.
    InstallTheApp(nullptr);
    m_app.reset();
    InstallProgramLoader(nullptr);
}

CTagList* LadderTest::AddTag(uint32_t id, const std::string& name, const std::string& address, int32_t ioType,
                             uint8_t dataType)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = id;
    tag->m_strName = name;
    tag->m_strAddress = address;
    tag->m_nIoType = ioType;
    tag->m_nDataType = dataType;
    // Returns the pointer that Add hands back, not the local unique_ptr, which is empty after the
    // move.
    return m_projectTags->Tags().Add(std::move(tag));
}

void LadderTest::SetAddress(CTagList& tag, uint8_t memoryType, uint16_t word, uint8_t bit)
{
    // The word goes high byte first. For example, word 0x0102 with bit 255 packs as {memoryType,
    // 1, 2, 255}.
    const uint8_t bytes[4] = {memoryType, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF), bit};
    tag.SetAddressBytes(4, bytes);
}
