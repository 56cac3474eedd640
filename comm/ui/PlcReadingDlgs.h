#pragma once
// The PLC menu's reading dialogs: "Read Event Log", "Read Register Block"
// and "Read Alarm History / Count". Each device request runs on a worker
// thread while the dialog waits for it (RunCommJobAndWait), through a
// connection made for the operation.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "comm/PlcReadings.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/IdSheet.h"

class CCommInterface;
class wxListCtrl;

/// "Read Event Log".
class CReadErrorLogDialog : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 796;
    static constexpr int kIdLog = 1000;
    static constexpr int kIdSaveToFile = 3867;
    static constexpr int kIdClearLog = 3868;
    static constexpr int kIdReadLog = 3869;
    static constexpr int kIdHelp = 3870;
    static constexpr int kIdClose = 3866;
    static constexpr int kIdClearAfterRead = 3871;
    static constexpr uint32_t kHelpContext = 16124;

    explicit CReadErrorLogDialog(wxWindow* parent);

    bool OnInitDialog() override;
    /// Rebuilds the lines from a reply: "1.\t12:00:05\t01/02/03\tText".
    void ParseEventLog(const std::vector<uint8_t>& reply);
    /// The edit's text from the lines, under the heading.
    void ShowEventLog();
    /// "Read Event Log": read, show, and clear in the PLC when asked to.
    void ReadEventLog();
    /// "Clear Log".
    void ClearEventLog();
    /// "Save Log to File": appends the lines to the chosen file.
    void OnSaveLogToFile();
    /// "Close": the check box's state is remembered while the program runs.
    void OnClose();
    void OnCancel() override { OnClose(); }

    /// The check box's state kept between openings.
    [[nodiscard]] static bool& ClearAfterReading();

    std::string m_strLogFilePath;
    std::vector<std::string> m_arrLines;
};

/// "Read Register Block".
class CReadRegisterBlockDialog : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 806;
    static constexpr int kIdRegisterType = 3972;
    static constexpr int kIdStart = 3977;
    static constexpr int kIdEnd = 3976;
    static constexpr int kIdReadBlock = 3978;

    explicit CReadRegisterBlockDialog(wxWindow* parent);

    bool OnInitDialog() override;
    /// "Read Block": checks the range, reads and saves.
    void OnReadBlock();
    /// Words first to last (zero-based) of the type; true when every request succeeded.
    bool ReadBlock(std::vector<uint16_t>& words, uint8_t typeCode, uint32_t first, uint32_t last);
    /// Asks for the file (fileName in: the proposed name, out: the chosen
    /// path) and appends the block; false when cancelled or not written.
    bool SaveBlockToFile(std::string& fileName, const std::tm& time, const std::vector<uint16_t>& words,
                         uint8_t typeCode, uint32_t first, uint32_t last);
};

/// The 16-bit column widths both alarm pages share from their first entry while the program runs.
[[nodiscard]] std::array<uint16_t, 10>& AlarmReadColumnWidths();

/// The shared part of the two alarm pages: the statics, the list and the buttons.
class CReadAlarmPageBase : public plat::ui::IdSheetPage {
public:
    static constexpr int kIdLanguage = 1689;
    static constexpr int kIdTotal = 1751;
    static constexpr int kIdReadTime = 1752;
    static constexpr int kIdList = 1653;
    static constexpr int kIdRefresh = 1749;
    static constexpr int kIdPrint = 1430;
    static constexpr int kIdClear = 1005;
    static constexpr int kIdExport = 1750;

    bool OnInitDialog() override;
    /// Stores the list's column widths in the shared table.
    bool OnApply() override;
    [[nodiscard]] wxListCtrl* List() const { return m_pList; }

protected:
    /// Columns as (title, string id) in order.
    CReadAlarmPageBase(wxWindow* book, int templateId, std::vector<const char*> columns);
    /// Reads the page's data again (the page's own read).
    virtual void Read() = 0;
    /// Asks, clears the page's data in the PLC on OK, then reads again.
    void ClearAndRead(const char* question, const char* caption, bool history);
    /// Sets the read-time and total statics.
    void ShowReadTime(const std::string& total);
    /// Runs the read under a progress box that steps by itself; the reply
    /// cut to the reply buffer. False when the read failed.
    bool ReadAlarmReply(const std::string& progressText, std::vector<uint8_t>& reply,
                        const std::function<bool(CCommInterface&)>& read);
    /// Replaces the list's rows.
    void ShowRows(const std::vector<std::vector<std::string>>& rows);

    wxListCtrl* m_pList = nullptr;
    std::vector<const char*> m_columns;
};

/// "Alarm History".
class CReadAlarmHistoryPage : public CReadAlarmPageBase {
public:
    static constexpr int kTemplateId = 416;
    explicit CReadAlarmHistoryPage(wxWindow* book);
    void ReadAlarmHistory();
    void OnClearAlarmHistory();

protected:
    void Read() override { ReadAlarmHistory(); }
};

/// "Alarm Count".
class CReadAlarmCountPage : public CReadAlarmPageBase {
public:
    static constexpr int kTemplateId = 417;
    explicit CReadAlarmCountPage(wxWindow* book);
    void ReadAlarmCount();
    void OnClearAlarmCount();

protected:
    void Read() override { ReadAlarmCount(); }
};

/// "Read Alarm History / Count": the history page, then the count page; OK only.
class CReadAlarmHistoryCountSheet : public plat::ui::IdSheet {
public:
    static constexpr uint32_t kCaptionId = 3350;
    explicit CReadAlarmHistoryCountSheet(wxWindow* parent);
    bool OnInitDialog() override;

    CReadAlarmHistoryPage* m_pHistoryPage = nullptr;
    CReadAlarmCountPage* m_pCountPage = nullptr;
};

/// The texts of one history row (ten columns) and one count row (three),
/// from a record and the project's alarm database.
[[nodiscard]] std::vector<std::string> AlarmHistoryRowTexts(size_t index, const AlarmHistoryRecord& record);
[[nodiscard]] std::vector<std::string> AlarmCountRowTexts(const AlarmCountRecord& record);
