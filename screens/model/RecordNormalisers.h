#pragma once
// The one-byte codes the record readers take from a file, mapped onto the
// codes the object kinds know: an unknown code becomes a fixed default, so a
// damaged or newer file never hands an object a value it cannot show.

#include <cstdint>

/// 0 stays 0; any other value is 1. For stored yes/no bytes.
[[nodiscard]] uint32_t NonZero(int32_t code);
/// 0, 1, 3, 4, 5 and 6 stay; anything else is 2 (a button's action: toggle).
[[nodiscard]] uint32_t NormaliseCodeDefault2(int32_t code);
/// 0, 2, 3 and 4 stay; anything else is 1.
[[nodiscard]] uint32_t NormaliseCodeDefault1(int32_t code);
/// 0, 1 and 2 stay; anything else is 1 (a justification: centred).
[[nodiscard]] uint32_t ThreeStateToIndex(int32_t code);
/// 1, 2 and 3 stay; anything else is 0.
[[nodiscard]] uint32_t NormaliseCode1To3(int32_t code);
/// The tag data types 1 to 10 and 12 stay; 11 (no type) and anything else is 0.
[[nodiscard]] uint32_t NormaliseDataType(int32_t code);
