#pragma once
// Dashed and dotted lines two pixels wide. A wide pen always draws solid,
// so these lines are walked pixel by pixel along their major axis, moving
// and drawing alternately with the canvas's selected pen. The pattern's
// rhythm carries over from one LineTo to the next, so a polyline keeps it
// across its corners; MoveTo restarts it.

#include <cstdint>
#include <span>
#include <vector>

namespace plat {
class Canvas;
}

class CPatternedLineDrawer {
public:
    /// Line type 5 gives long dashes (20 on, 9 off), any other short ones (5, 5).
    CPatternedLineDrawer(plat::Canvas& dc, int32_t lineType);

    /// Steps of the segments, alternately drawn and gap; empty: plain lines.
    void SetPattern(std::span<const uint32_t> entries);
    /// Back to the start of the first drawn segment.
    void Reset();
    void MoveTo(int32_t x, int32_t y);
    /// Returns the number of steps walked (1 for a plain or zero-length line).
    int32_t LineTo(int32_t x, int32_t y);

    [[nodiscard]] uint32_t PatternIndex() const { return m_nPatternIndex; }

private:
    plat::Canvas* m_pDC;  ///< not owned
    uint32_t m_nPatternIndex = 0;
    uint32_t m_nRemainingSteps = 0;
    std::vector<uint32_t> m_pattern;
    int32_t m_nCurrentX = 0;
    int32_t m_nCurrentY = 0;
};
