#pragma once
// The texts the message databases show, registered under the owner
// "databases".

#include <cstdint>

inline constexpr uint32_t IDS_MSG_WRONG_EMBEDDED_FORMAT = 2339;
inline constexpr uint32_t IDS_MSG_BAD_MESSAGE_DATA = 2309;
inline constexpr uint32_t IDS_MSG_DATABASE_FILE = 2416;
inline constexpr uint32_t IDS_MSG_TEXT_TOO_LONG = 2470;
inline constexpr uint32_t IDS_MSG_LOOK_UP_TEXT = 2800;
inline constexpr uint32_t IDS_MSG_EMBED_DATA = 2863;
inline constexpr uint32_t IDS_MSG_YES = 3246;
inline constexpr uint32_t IDS_MSG_NO = 3247;
inline constexpr uint32_t IDS_MSG_EMBED_TAG = 3394;

/// Called once at start-up; more calls change nothing.
void RegisterDatabaseStrings();
