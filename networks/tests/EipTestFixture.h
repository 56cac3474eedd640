/*
 * This fixture gives each EtherNet/IP test a project path under the test's temporary root, plus an
 * empty global configuration, instruction ID registry and project tag list. TearDown clears the
 * same state again and restores the saved path. The helpers append records straight into the
 * configuration's lists, so their numbers stay 0 until a test calls Renumber. EipFakeDevice keeps
 * device files in a map, so transfers can be exercised without a device.
 */
#pragma once
// An application run with a project path in its temporary folder, an empty
// EtherNet/IP configuration and an empty project tag list, and small makers
// of tags and of a configuration to work on.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "app/Globals.h"
#include "app/tests/AppTestFixture.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/EipConfiguration.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

class EipTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The project path is global. It is saved here so that TearDown can put it back.
        m_savedProjectPath = g_strProjectPath;
        g_strProjectPath = (m_root / "Cell.lmc").string();
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
        DeleteAllTags(GetProjectTagList());
    }
    void TearDown() override
    {
        theEipConfiguration.Clear();
        theEipConfiguration.ReleaseKeptFile();
        ClearInstructionIdRegistry();
        DeleteAllTags(GetProjectTagList());
        g_strProjectPath = m_savedProjectPath;
        AppTest::TearDown();
    }

    /// A project tag at memory type, word address and bit (255: none).
    static CTagList* AddTag(uint32_t id, const std::string& name, uint8_t dataType, uint8_t memoryType,
                            uint16_t word, uint8_t bit = 255, int32_t chars = 0)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = dataType;
        tag->m_nCharCount = chars;
        // The address bytes are the memory type, the word's high byte, its low byte and the bit.
        // For example, word 3 with no bit gives {type, 0, 3, 255}.
        const std::array<uint8_t, 4> address = {memoryType, static_cast<uint8_t>(word >> 8),
                                                static_cast<uint8_t>(word & 0xFF), bit};
        tag->SetAddressBytes(4, address.data());
        return GetProjectTagList().Add(std::move(tag));
    }

    static CEIP_Device* AddDevice(CEIP_Configuration& c, uint32_t side, int n)
    {
        c.devices.push_back(std::make_unique<CEIP_Device>(side, n));
        // Calling ConnectionsOf and ignoring the result makes the new device's connection list
        // exist at once, even while it is empty.
        c.ConnectionsOf(c.devices.back().get());
        return c.devices.back().get();
    }
    static CEIP_Connection* AddConnection(CEIP_Configuration& c, const CEIP_Device* device, bool isExplicit = false)
    {
        auto& list = c.ConnectionsOf(device);
        list.push_back(std::make_unique<CEIP_Connection>());
        // The explicit flag is stored as 1 or 0.
        list.back()->explicitMessage = isExplicit ? 1 : 0;
        return list.back().get();
    }
    static CEIP_Assembly* AddAssembly(CEIP_Configuration& c, const CEIP_Connection* connection, uint8_t kind,
                                      uint32_t instance = 101)
    {
        // The assembly gets the default instance 101 unless the caller passes another.
        auto& list = c.AssembliesOf(connection);
        list.push_back(std::make_unique<CEIP_Assembly>(kind, instance));
        return list.back().get();
    }
    static CEIP_Field* AddField(CEIP_Configuration& c, const CEIP_Assembly* assembly, uint32_t tagId,
                                uint32_t wordOffset = 0)
    {
        auto& list = c.FieldsOf(assembly);
        // A field with tag ID 0 is a block field. The verification tests set its memory type,
        // start word and bit size.
        list.push_back(std::make_unique<CEIP_Field>());
        list.back()->tagId = tagId;
        list.back()->wordOffset = wordOffset;
        return list.back().get();
    }

    std::string m_savedProjectPath;
    CProjectTagList m_projectTags;
};

// A PLC's drive 'R' in memory.
class EipFakeDevice final : public IEipDeviceFiles {
public:
    bool SelectDrive(char driveLetter) override
    {
        // Every drive letter asked for is appended, so a test can check the order of selections.
        // driveOk alone decides the result.
        drives += driveLetter;
        return driveOk;
    }
    bool CopyFileToDevice(const std::string& name, const std::string& localPath) override
    {
        std::vector<uint8_t> bytes;
        // A copy fails if its name equals failAt or the local file cannot be read. In either case
        // files is left unchanged.
        if (failAt == name || !plat::ReadWholeFile(localPath, bytes))
            return false;
        files[name] = bytes;
        return true;
    }
    bool CopyFileFromDevice(const std::string& name, const std::string& localPath) override
    {
        const auto found = files.find(name);
        // A name that was never copied to the device fails without writing the local file.
        return found != files.end() && plat::AtomicReplace(localPath, found->second);
    }

    std::map<std::string, std::vector<uint8_t>> files;
    std::string drives;
    std::string failAt;
    bool driveOk = true;
};
