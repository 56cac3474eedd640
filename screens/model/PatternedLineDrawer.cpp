/*
 * Walks a line one pixel at a time along its major axis, using an error term to step the minor
 * axis, and counts down the steps of the current pattern entry. When an entry runs out, the index
 * advances and the canvas either draws to the current point (a drawn segment ended) or moves to it
 * (a gap ended). Even indexes are drawn segments and odd ones gaps. The index and the remaining
 * steps persist between LineTo calls, and MoveTo and SetPattern restart them through Reset.
 */
#include "screens/model/PatternedLineDrawer.h"

#include <array>
#include <cstdlib>

#include "platform/gfx/Canvas.h"

CPatternedLineDrawer::CPatternedLineDrawer(plat::Canvas& dc, int32_t lineType) : m_pDC(&dc)
{
    // SetPattern copies these entries into m_pattern, so the static arrays only seed it; every
    // line type except 5 gets the 5-on, 5-off rhythm.
    static constexpr std::array<uint32_t, 4> kLongDashes{20, 9, 20, 9};
    static constexpr std::array<uint32_t, 4> kShortDashes{5, 5, 5, 5};
    SetPattern(lineType == 5 ? kLongDashes : kShortDashes);
}

void CPatternedLineDrawer::SetPattern(std::span<const uint32_t> entries)
{
    m_pattern.assign(entries.begin(), entries.end());
    Reset();
}

void CPatternedLineDrawer::Reset()
{
    m_nPatternIndex = 0;
    // With an empty pattern the remaining count keeps its old value, which LineTo never reads
    // because it then draws plain lines.
    if (!m_pattern.empty())
        m_nRemainingSteps = m_pattern.front();
}

void CPatternedLineDrawer::MoveTo(int32_t x, int32_t y)
{
    Reset();
    m_nCurrentX = x;
    m_nCurrentY = y;
    m_pDC->MoveTo(x, y);
}

int32_t CPatternedLineDrawer::LineTo(int32_t x, int32_t y)
{
    if (m_pattern.empty()) {
        m_pDC->LineTo(x, y);
        m_nCurrentX = x;
        m_nCurrentY = y;
        return 1;
    }
    const int32_t dx = x - m_nCurrentX, dy = y - m_nCurrentY;
    // Ties go to x: for dx 3, dy -3 the walk steps along x and y follows the error term.
    const bool majorIsY = std::abs(dx) < std::abs(dy);
    int32_t& major = majorIsY ? m_nCurrentY : m_nCurrentX;
    int32_t& minor = majorIsY ? m_nCurrentX : m_nCurrentY;
    const int32_t majorDelta = majorIsY ? dy : dx, minorDelta = majorIsY ? dx : dy;
    const int32_t n = std::abs(majorDelta), m = std::abs(minorDelta);
    const int32_t majorStep = majorDelta < 0 ? -1 : 1, minorStep = minorDelta < 0 ? -1 : 1;
    // A zero-length move draws only while the pattern stands in a drawn segment, and it does not
    // advance the rhythm.
    if (n < 1) {
        if (m_nPatternIndex % 2 == 0)
            m_pDC->LineTo(x, y);
        m_nCurrentX = x;
        m_nCurrentY = y;
        return 1;
    }
    // error starts at n and loses m on each step; when it drops below 1 the minor axis steps and n
    // is added back. For n 4, m 2 the error goes 2, 0 (step, back to 4), 2, 0 (step), so the minor
    // axis moves twice and the walk ends on (x, y).
    int32_t error = n;
    for (int32_t i = 0; i < n; ++i) {
        error -= m;
        if (error < 1) {
            minor += minorStep;
            error += n;
        }
        major += majorStep;
        // Reaching zero here ends the current entry; otherwise the walk just moves on.
        if (--m_nRemainingSteps != 0)
            continue;
        m_nPatternIndex = (m_nPatternIndex + 1) % static_cast<uint32_t>(m_pattern.size());
        m_nRemainingSteps = m_pattern[m_nPatternIndex];
        if (m_nPatternIndex % 2 == 1)
            m_pDC->LineTo(m_nCurrentX, m_nCurrentY);  // a drawn segment ends
        else
            m_pDC->MoveTo(m_nCurrentX, m_nCurrentY);  // a gap ends
        // When an entry ends on the last step, the canvas already stands at the end point, so the
        // closing LineTo below is skipped.
        if (i == n - 1)
            return n;
    }
    // A pen still in a drawn segment draws the rest of the way to the end point. In a gap the
    // canvas stays where the last MoveTo left it, and the next segment starts from a MoveTo.
    if (m_nPatternIndex % 2 == 0)
        m_pDC->LineTo(x, y);
    m_nCurrentX = x;
    m_nCurrentY = y;
    return n;
}
