/*
 * Declares the string ids of the message database dialogs and the function that registers their
 * texts. The ids are sparse values that the registration table in MessageDialogStrings.cpp pairs
 * with their texts, so each id must stay unique and keep a matching entry there.
 */
#pragma once
// The texts of the message dialogs, registered under "databases_ui_messages".

#include <cstdint>

inline constexpr uint32_t IDS_MSGDLG_FIELD_EMPTY = 2302;
inline constexpr uint32_t IDS_MSGDLG_NUMBER_INVALID = 2304;
inline constexpr uint32_t IDS_MSGDLG_MAX_MESSAGES_ADD = 2324;
inline constexpr uint32_t IDS_MSGDLG_LOSE_CHANGES = 2391;
inline constexpr uint32_t IDS_MSGDLG_DELETE_SELECTED = 2408;
// Formatted with the typed language number and the number one below it.
inline constexpr uint32_t IDS_MSGDLG_LANGUAGE_ORDER = 2455;
inline constexpr uint32_t IDS_MSGDLG_LANGUAGE_INVALID = 2456;
inline constexpr uint32_t IDS_MSGDLG_LANGUAGE_RANGE = 2457;
inline constexpr uint32_t IDS_MSGDLG_REPLACE_MESSAGE = 2471;
inline constexpr uint32_t IDS_MSGDLG_NOT_NON_PRINTABLE = 2473;
inline constexpr uint32_t IDS_MSGDLG_TOO_MANY_MESSAGES = 2512;
inline constexpr uint32_t IDS_MSGDLG_VALUE_RANGE = 2526;
inline constexpr uint32_t IDS_MSGDLG_APPLY_CHANGES = 2530;
inline constexpr uint32_t IDS_MSGDLG_ADD_NEW_MESSAGE = 2624;
inline constexpr uint32_t IDS_MSGDLG_EDIT_MESSAGE = 2625;
inline constexpr uint32_t IDS_MSGDLG_APPLY = 2626;
inline constexpr uint32_t IDS_MSGDLG_PRINTER_STRING = 2627;
inline constexpr uint32_t IDS_MSGDLG_COLUMN_FIRST = 2728;  ///< 2728 .. 2735: the list's captions
inline constexpr uint32_t IDS_MSGDLG_TOTAL_DIGITS = 3170;
inline constexpr uint32_t IDS_MSGDLG_FRACTION_DIGITS = 3171;
inline constexpr uint32_t IDS_MSGDLG_CLOSE_LOSES = 3386;
inline constexpr uint32_t IDS_MSGDLG_SLAVE = 3395;
inline constexpr uint32_t IDS_MSGDLG_COPY = 3396;
inline constexpr uint32_t IDS_MSGDLG_PASTE = 3397;

// Call this before any message dialog loads one of these ids.
void RegisterMessageDialogStrings();
