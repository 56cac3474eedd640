/*
 * Builds a fresh environment for every tag test: a private temporary folder, a cleared string
 * table refilled with the app, tag and driver strings, and a program loader and application object
 * installed as globals. It also creates a dialog recorder and a project tag list, and resets the
 * project path, default data type and tag program state. TearDown releases these in roughly
 * reverse order and uninstalls each global before its object is destroyed. TagDriverTest adds a
 * driver list on top and restores the previous list afterwards. The tag helpers only fill fields
 * and parsed address bytes.
 */
#include "TagTestFixture.h"

#include <cstdlib>

#include "app/AppStrings.h"
#include "app/Globals.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/plcdriver/PlcDriverStrings.h"
#include "platform/base/StringTable.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagsStrings.h"

void TagTest::SetUp()
{
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and pattern
    // then holds the created path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tags_tests.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    // Clearing first keeps strings registered by an earlier test from leaking into this one.
    plat::StringTable::Instance().Clear();
    plat::StringTable::Instance().Register("app", AppStrings());
    RegisterTagsStrings();
    RegisterPlcDriverStrings();
    m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
    InstallProgramLoader(m_loader.get());
    m_app = std::make_unique<CTarvoApp>();
    InstallTheApp(m_app.get());
    m_dialogs = std::make_unique<plat::DialogRecorder>();
    m_projectTags = std::make_unique<CProjectTagList>();
    g_nDefaultDataType = 5;
    g_strProjectPath = (m_folder / "Line1.qvt").string();
    TagProgramState() = CTagProgramState{};
}

void TagTest::TearDown()
{
    m_projectTags.reset();
    m_dialogs.reset();
    // Uninstalling before reset means no global points at a destroyed application.
    InstallTheApp(nullptr);
    m_app.reset();
    InstallProgramLoader(nullptr);
    g_strProjectPath.clear();
    g_strProgramFolder.clear();
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

CTagList* TagTest::AddTag(CTagListArray& list, uint32_t id, const std::string& name, uint8_t dataType, int32_t ioType)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = id;
    tag->m_strName = name;
    tag->m_nDataType = dataType;
    tag->m_nIoType = ioType;
    // The list takes ownership; the returned pointer stays valid only while the tag is in the
    // list.
    return list.Add(std::move(tag));
}

CTagList* TagTest::AddRegisterTag(CTagListArray& list, uint32_t id, const std::string& name, uint8_t dataType,
                                  const std::string& address, int32_t ioType)
{
    CTagList* tag = AddTag(list, id, name, dataType, ioType);
    tag->m_strAddress = address;
    if (!address.empty())
        SetAddress(*tag, address[0] == 'Q' ? 0x30 : PLC_MEMORY_R, static_cast<uint16_t>(std::stoi(address.substr(1)) - 1));
    return tag;
}

void TagTest::SetAddress(CTagList& tag, uint8_t memoryType, uint16_t word, uint8_t bit)
{
    // Address bytes are laid out as memory type, word high byte, word low byte, then bit.
    const uint8_t bytes[4] = {memoryType, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF), bit};
    tag.SetAddressBytes(4, bytes);
}

void TagDriverTest::SetUp()
{
    TagTest::SetUp();
    // Set after the base SetUp; the base TearDown clears it again.
    g_strProgramFolder = TAGS_PROGRAM_FOLDER;
    m_drivers = std::make_unique<CPlcDetailsList>();
    // The returned list is kept so TearDown can put it back.
    m_previous = SetPlcDetailsList(m_drivers.get());
}

void TagDriverTest::TearDown()
{
    SetPlcDetailsList(m_previous);
    m_drivers.reset();
    FreeNubrixDll();
    TagTest::TearDown();
}

// On failure, ASSERT_TRUE leaves only this helper; the calling test continues unless it checks for
// a fatal failure.
void TagDriverTest::LoadOne() { ASSERT_TRUE(m_drivers->LoadDriversByCode(20, 5, 0, 0)); }

void TagDriverTest::LoadBoth() { ASSERT_TRUE(m_drivers->LoadDriversByCode(20, 5, 0x21, 1)); }
