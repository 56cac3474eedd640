#pragma once
// The columns and cell texts with which the tag, alarm and message databases
// are exported, one row per record; the CSV and the Excel writers render the
// same rows, and the row imports read these columns back.

#include <string>
#include <vector>

class CAlarmDatabaseList;
class CMessageDatabaseList;
class CTagDialogUtilities;
class CTagList;

inline constexpr size_t kTagExportColumnCount = 8;
inline constexpr size_t kMessageExportColumnCount = 17;
/// The alarm sheet has two untitled columns after "Vertical".
inline constexpr size_t kAlarmExportColumnCount = 28;
/// Cells of an alarm row: a CSV alarm line ends after "Vertical".
inline constexpr size_t kAlarmExportCellCount = 26;

[[nodiscard]] std::vector<std::string> TagExportTitles();
[[nodiscard]] std::vector<std::string> MessageExportTitles();
/// 28 titles, the last two empty.
[[nodiscard]] std::vector<std::string> AlarmExportTitles();

/// Tag names (the write tag's too) are looked up in the access object's project list.
[[nodiscard]] std::vector<std::string> TagExportRow(const CTagList& tag, const CTagDialogUtilities& access);
/// Sets the alarm's current language first; an alarm whose tag is gone gets
/// empty tag-dependent cells.
[[nodiscard]] std::vector<std::string> AlarmExportRow(CAlarmDatabaseList& alarm, const CTagDialogUtilities& access);
/// setLanguage: the CSV writer sets the shown language first.
[[nodiscard]] std::vector<std::string> MessageExportRow(CMessageDatabaseList& message, bool setLanguage);

/// The language a record shows while exported: the editing language when the
/// record defines that many, else 1.
[[nodiscard]] int ExportLanguageOf(int languageCount);
