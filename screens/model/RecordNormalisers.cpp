/*
 * Each normaliser keeps a code only when it is in that function's own list and otherwise returns
 * the function's fixed default, through one linear search of an initializer list. The rectangle
 * helpers read the four stored edges as signed values.
 */
#include "screens/model/RecordNormalisers.h"

#include <algorithm>
#include <initializer_list>

#include "screens/model/ObjectRecords.h"

namespace {

uint32_t NormaliserKeepOr(int32_t code, std::initializer_list<int32_t> kept, uint32_t fallback)
{
    // For example, code 7 with kept {0, 1, 2} returns the fallback, while code 2 returns 2.
    return std::find(kept.begin(), kept.end(), code) != kept.end() ? static_cast<uint32_t>(code) : fallback;
}

}  // namespace

uint32_t NonZero(int32_t code) { return code != 0 ? 1 : 0; }

uint32_t NormaliseCodeDefault2(int32_t code) { return NormaliserKeepOr(code, {0, 1, 3, 4, 5, 6}, 2); }

uint32_t NormaliseCodeDefault1(int32_t code) { return NormaliserKeepOr(code, {0, 2, 3, 4}, 1); }

uint32_t ThreeStateToIndex(int32_t code) { return NormaliserKeepOr(code, {0, 1, 2}, 1); }

uint32_t NormaliseCode1To3(int32_t code) { return NormaliserKeepOr(code, {1, 2, 3}, 0); }

uint32_t NormaliseDataType(int32_t code)
{
    // 11 and 13 give 0, while 12 gives 12.
    return (code >= 1 && code <= 10) || code == 12 ? static_cast<uint32_t>(code) : 0;
}

// ---- record rectangle ---------------------------------------------------------------

void CFQvDbObject::GetRect(plat::Rect& rect) const
{
    rect = {m_left.GetSignedValue(), m_top.GetSignedValue(), m_right.GetSignedValue(), m_bottom.GetSignedValue()};
}

bool CFQvDbObject::IsOutsideSmallScreen() const
{
    plat::Rect rect;
    GetRect(rect);
    // Edges may be stored in either order, so each pair is sorted first.
    const int32_t left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const int32_t top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    constexpr int32_t kSmallScreenWidth = 320, kSmallScreenHeight = 240;
    // A rectangle from (300, 10) to (330, 50) reaches x 330 and counts as outside the 320 by 240
    // screen.
    return left < 0 || top < 0 || right >= kSmallScreenWidth || bottom >= kSmallScreenHeight;
}
