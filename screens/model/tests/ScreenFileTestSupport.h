#pragma once
// Screen blocks and project files built through the real writers, and the
// fixture the screen file tests share.

#include <cstdint>
#include <string>
#include <vector>

#include "app/tests/AppTestFixture.h"

using ScreenBytes = std::vector<uint8_t>;

/// One object or marker record: its frame (short or long form by size) and body.
[[nodiscard]] ScreenBytes ScreenTestRecord(uint8_t kind, const ScreenBytes& body);

struct ScreenTestBlock {
    uint16_t number = 1;
    std::string name;
    uint8_t colour = 0;
    std::vector<ScreenBytes> records;  ///< whole records, frames included
};

/// The block as a block writer stores it: header (with the line-graph count
/// and slots), the records, the end record and the check byte.
[[nodiscard]] ScreenBytes ScreenTestBlockBytes(const ScreenTestBlock& block);

/// The head a project file starts with: an attributes record of 16 bytes.
inline constexpr uint32_t kScreenTestHeadBytes = 16;
[[nodiscard]] ScreenBytes ScreenTestProjectFile(const std::vector<ScreenBytes>& blocks);

class ScreenFileTest : public AppTest {
protected:
    void SetUp() override;

    /// Writes the bytes as the project file (path: ProjectPath()).
    void WriteProject(const ScreenBytes& bytes) const;
    [[nodiscard]] ScreenBytes ReadProject() const;
    [[nodiscard]] std::string ProjectPath() const { return (m_root / "Plant.lad").string(); }
    [[nodiscard]] std::vector<std::string> MessageTexts() const;
};
