#pragma once
// One ladder screen (main logic, interrupt logic or a subroutine) with its
// rungs and the compile errors of its last compilation, and its record in
// the ladder elements file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ladder/model/CompileErrors.h"
#include "ladder/model/Rung.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class ByteStream;
}
class CLadderDocBase;

enum LADDER_SCREEN_NUMBER : uint8_t {
    SCREEN_MAIN_LOGIC = 1,
    SCREEN_INTERRUPT_LOGIC = 2,
    SCREEN_FIRST_SUBROUTINE = 3,
};

class CLadderScreen {
public:
    static constexpr size_t kRecordHeaderSize = 10;

    CLadderScreen();
    virtual ~CLadderScreen();
    CLadderScreen(const CLadderScreen&) = delete;
    CLadderScreen& operator=(const CLadderScreen&) = delete;

    [[nodiscard]] uint8_t GetKind() const { return m_nScreenNumber; }
    [[nodiscard]] bool IsInterrupt() const { return m_nScreenNumber == SCREEN_INTERRUPT_LOGIC; }
    [[nodiscard]] bool IsSubroutine() const { return m_nScreenNumber >= SCREEN_FIRST_SUBROUTINE; }
    std::string GetTitle(std::string& title) const;

    /// False as soon as a rung record fails; the record is then incomplete.
    bool WriteRecord(plat::ByteStream& file);
    /// False when the header or a rung cannot be read; the rungs read before stay.
    bool ReadRecord(plat::ByteStream& file, CLadderDocBase* document);
    /// Leaves the file at the start of this screen's record; false at the end of the file.
    bool SeekToScreen(plat::ByteStream& file);

    /// Reads this screen (by its number) from the file, which is opened for reading only.
    bool Load(const std::filesystem::path& path, CLadderDocBase* document);
    bool LoadInterruptLogic(const std::filesystem::path& path, CLadderDocBase* document);
    /// Puts this screen's record in its place by number and replaces the file
    /// atomically; on any failure the old file stays as it was.
    bool Save(const std::filesystem::path& path);

    /// The screen header of the PLC program image; returns its length.
    size_t EncodeHeaderForPlc(std::vector<uint8_t>& buffer) const;

    void DeleteRungs();

    uint8_t m_bStructureChanged = 0;
    uint8_t m_nFormat = 1;
    uint8_t m_nScreenNumber = SCREEN_MAIN_LOGIC;
    std::string m_strName;
    int32_t m_nExtraHeight = 0;
    CLadderDocBase* m_pDocument = nullptr;
    std::vector<std::unique_ptr<CRung>> m_rungs;
    std::vector<CRung*> m_selectedRungs;
    int32_t m_nStored = 0;
    int32_t m_bLabelsShown = 1;
    plat::Rect m_markerRect;
    int32_t m_nHighlightValue = 0;
    uint8_t m_bHighlight = 0;
    CCompileErrorList m_compileErrors;
    std::vector<int32_t> m_changedRungNumbers;
};

/// Reads records into the screen until the interrupt screen. False when the
/// file has none, so that another screen's record is never taken for it.
bool ReadInterruptScreen(CLadderScreen& screen, const std::filesystem::path& path);
