#pragma once
// A fresh application object, project tag list and string table per test,
// with the dialogs recorded; helpers that make tags.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "tags/TagDialogUtilities.h"

class CPlcDetailsList;

class TagTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Appends a tag to the list; the address text is parsed by nobody.
    static CTagList* AddTag(CTagListArray& list, uint32_t id, const std::string& name, uint8_t dataType,
                            int32_t ioType = TAG_IO_INTERNAL);
    /// A PLC tag at "R<n>" (memory R) or "Q<n>" (a memory only the import driver knows),
    /// its parsed address set; internal without an address.
    static CTagList* AddRegisterTag(CTagListArray& list, uint32_t id, const std::string& name, uint8_t dataType,
                                    const std::string& address, int32_t ioType = TAG_IO_PLC1);
    /// Gives the tag a parsed address.
    static void SetAddress(CTagList& tag, uint8_t memoryType, uint16_t word, uint8_t bit = 255);
    [[nodiscard]] std::string MessageText(size_t index) const { return m_dialogs->Messages().at(index).text; }

    std::filesystem::path m_folder;
    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CTarvoApp> m_app;
    std::unique_ptr<CProjectTagList> m_projectTags;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;
};

/// With the shipped drivers from the program's driver folder: the built-in
/// family (20, 5) on port 1 and the Ethernet family (0x21, 1) on port 2.
class TagDriverTest : public TagTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void LoadOne();
    void LoadBoth();

    std::unique_ptr<CPlcDetailsList> m_drivers;
    CPlcDetailsList* m_previous = nullptr;
};
