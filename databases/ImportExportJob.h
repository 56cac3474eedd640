#pragma once
// The import and export jobs of the project databases without a window: the
// job dialog hands each job to Run() in its first timer tick and shows the
// progress texts it is given. Tag, alarm and message exports to CSV files and
// workbooks, and the imports back from them.

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "databases/RowImport.h"

class XlsxSheet;

/// The job codes of the job dialog.
enum IMPORT_EXPORT_JOB : uint32_t {
    JOB_READ_PROJECT_FROM_PLC = 0,
    JOB_READ_TAG_DATABASE = 1,
    JOB_IMPORT_MAP_FILE = 2,
    JOB_EXPORT_TAGS_EXCEL = 3,
    JOB_EXPORT_TAGS_CSV = 4,
    JOB_EXPORT_ALARMS_EXCEL = 5,
    JOB_EXPORT_MESSAGES_EXCEL = 6,
    JOB_EXPORT_ALARMS_CSV = 7,
    JOB_EXPORT_MESSAGES_CSV = 8,
    JOB_IMPORT_TAGS_EXCEL = 9,
    JOB_IMPORT_TAGS_CSV = 10,
    JOB_IMPORT_MESSAGES_EXCEL = 11,
    JOB_IMPORT_MESSAGES_CSV = 12,
    JOB_IMPORT_ALARMS_EXCEL = 13,
    JOB_IMPORT_ALARMS_CSV = 14,
    JOB_IMPORT_TAG_SHEET = 21,
};

/// The three text lines and the progress bar of the job dialog.
class CImportJobProgress {
public:
    virtual ~CImportJobProgress() = default;
    virtual void SetTitleLine(const std::string& text) {}
    virtual void SetStatusLine(const std::string& text) {}
    virtual void SetDetailLine(const std::string& text) {}
    virtual void SetProgressRange(int32_t low, int32_t high) {}
    /// The position, and the text the bar shows ("" for none).
    virtual void SetProgressPos(int32_t position, const std::string& text = {}) {}
};

/// The choices of "Define Source and Destination PLCs Mappings" the readers use.
struct CImportMappingChoice {
    bool bFirstRowHeader = true;
    bool bOnlyAddresses = false;
};

/// The choices of the tag workbook import's column dialog.
struct CExcelColumnChoice {
    /// 1-based column of each tag field in export order, 0 for none.
    std::array<int32_t, 8> columns{1, 2, 3, 4, 5, 6, 7, 8};
    bool bFirstRowHeader = true;
    bool bOnlyAddresses = false;
};

/// The dialogs a job asks through; the user interface registers them, and a
/// job without one answers as cancelled (mapping, columns) or leaves a
/// duplicate message as it is.
struct CImportJobDialogs {
    std::function<bool(uint32_t job, CImportMappingChoice& choice)> chooseMapping;
    std::function<bool(const std::vector<std::string>& columnNames, CExcelColumnChoice& choice)> chooseExcelColumns;
    CMessageReplacePrompt replacePrompt;
};
void SetImportJobDialogs(CImportJobDialogs dialogs);
[[nodiscard]] const CImportJobDialogs& ImportJobDialogs();

class CImportExportJob {
public:
    explicit CImportExportJob(uint32_t job, CImportJobProgress* progress = nullptr);

    /// Runs the job once. Jobs without a branch here do nothing.
    void Run();

    void WriteCsvFile();
    void ReadCsvFile();
    void WriteExcelFile();
    /// ask: the user picks the workbook (job 9); else the stored path (job 21).
    void ReadTagExcelFile(bool ask);
    void ReadMessageOrAlarmExcelFile();

    /// Job 2: the rows of a map file (after its header) into tags of the
    /// list, IDs from 1, for PLC plcNumber; each row holds separators commas.
    /// Rows that cannot be used are logged. Always true.
    bool ImportMapFileJob(std::istream& rows, std::string& log, CTagListArray& tags, int plcNumber, int separators);

    /// The cells of export row index (0-based) of the current job.
    [[nodiscard]] std::vector<std::string> ExportRow(size_t index);

    uint32_t m_nJob;
    std::string m_strKind;
    std::vector<std::string> m_arrTitles;
    uint32_t m_nRowCount = 0;
    /// Job 21: the workbook to import.
    std::string m_strImportFilePath;
    CImportJobDialogs m_dialogs;
    CTagRowImport m_tagImport;

private:
    void Prepare();
    [[nodiscard]] bool IsTagJob() const;
    [[nodiscard]] bool IsAlarmJob() const;
    /// One row to the job's row import; the error text.
    std::string ImportRow(const std::vector<std::string>& fields, bool onlyAddresses, int32_t& replaceChoice);
    void ReportImport(uint32_t rows, const std::string& path, const std::string& log);
    /// The file dialog of a writer (save) or reader; filter: the text after the
    /// program name and kind word. False when cancelled.
    bool ChooseFile(bool save, const char* extension, const std::string& title, const char* filter,
                    std::string& path) const;
    /// The open-file dialog of the workbook readers; false when cancelled or refused.
    bool ChooseWorkbook(std::string& path);
    /// Reads the workbook's first sheet and its used area; false after the
    /// message when it cannot be read or holds nothing.
    bool OpenWorkbook(const std::string& path, XlsxSheet& sheet, uint32_t& rows, uint32_t& columns);
    void UnloadWorkbook();

    CImportJobProgress m_noProgress;
    CImportJobProgress* m_pProgress;
};
