#pragma once
// The checks a changed screen passes before it is written: overlapping
// active objects (refused, or asked about, by the product), passive shapes
// above active ones (moved below), each bitmap object within its size
// limit, and the block within 512,000 bytes; and the two size figures the
// save writes. They act on a view: a refused object is selected there.

#include <cstdint>
#include <functional>
#include <string>

class CDrawObj;
class CTarvoViewCore;

inline constexpr uint32_t kMaxScreenLength = 512000;

/// Asked about overlapping objects while set (program-wide, initially 1;
/// the "Objects Overlapping Warning" command and the question switch it).
[[nodiscard]] uint8_t& OverlappingWarningFlag();

/// What the checks need of windows and of the bitmap kinds. Each may be empty.
struct CScreenCheckServices {
    /// The overlap question with its message; true for consent (the
    /// question's "Do not display" box clears the warning flag itself).
    /// None: consent.
    std::function<bool(const std::string& message)> askOverlap;
};
CScreenCheckServices SetScreenCheckServices(CScreenCheckServices services);

/// A bitmap kind's size check (images refitted after a resize; false when
/// the object passes its size limit) and the size of its image data.
struct CBitmapSizeCheck {
    std::function<bool(CDrawObj& object)> checkSize;
    std::function<uint32_t(const CDrawObj& object)> imagesDataSize;
};
/// Registered by the bitmap kinds 9, 31, 40 and 42; an empty check removes it.
void RegisterBitmapSizeCheck(int32_t kind, CBitmapSizeCheck check);

/// The overlap check of a modified screen: passiveOverActive and activeOverlap
/// report what was found; true when the screen may be saved. ask: the
/// question may be shown (the check counts as asked either way).
bool CheckOverlaps(CTarvoViewCore& view, bool& passiveOverActive, bool& activeOverlap, bool ask);
/// Moves every passive object below the active ones, keeping the order of each; true.
bool MovePassiveObjectsToBack(CTarvoViewCore& view);
/// The first bitmap object past its limit is said and selected; false then.
bool CheckBitmapObjectSizes(CTarvoViewCore& view);
/// True, after saying so, when the screen's estimated block passes the limit.
bool IsScreenTooLarge(CTarvoViewCore& view);
/// The stored sizes of the document's objects together.
[[nodiscard]] uint32_t GetScreenStoredSize(const CTarvoViewCore& view);
/// 3 plus 2 for every object with annotation lines (not 3-7, 9, 45, 59).
[[nodiscard]] uint32_t GetObjectTableFigure(const CTarvoViewCore& view);
