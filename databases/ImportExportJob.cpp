/*
 * Runs one import or export of tags, alarms or messages, against CSV files, .xlsx workbooks or,
 * for tags, a ThinkAndDo map file. Run dispatches on the job id and runs Prepare before each
 * handled job, so the kind name, column titles and row count match the list. Exports build every
 * row through ExportRow and write the file in one call. Imports split each record into fields,
 * pass them to ImportRow or the tag importer, and collect a numbered error log that is shown at
 * the end. Progress goes to the given progress object, or to the job's own m_noProgress when none
 * is given.
 */
#include "databases/ImportExportJob.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "databases/ImportExportLayouts.h"
#include "databases/XlsxWorkbook.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"

namespace {

// The dialog callbacks for all jobs, as a function-local static; until SetImportJobDialogs is
// called they are default-constructed, and the readers test each callback before calling it.
CImportJobDialogs& RegisteredDialogs()
{
    static CImportJobDialogs dialogs;
    return dialogs;
}

void Inform(const std::string& text) { (void)theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONINFORMATION); }

// An empty count counts as done, "100%"; otherwise row 3 of 8 gives 300 / 8 = 37, shown as "37%".
std::string Percent(uint32_t row, uint32_t count)
{
    return std::to_string(count == 0 ? 100 : row * 100 / count) + "%";
}

/// A field other than the name goes out as it is unless it would break the
/// line apart: commas, quotes and line breaks need the quotes the reader knows.
std::string CsvField(const std::string& text, bool quoteAlways)
{
    // quoteAlways forces quotes on the one column each job wants quoted (see WriteCsvFile); any
    // other field is quoted only when it holds a comma, quote, CR or LF.
    if (quoteAlways || text.find_first_of(",\"\r\n") != std::string::npos)
        return QuoteCsvField(text);
    return text;
}

/// The file's text as UTF-8: UTF-8 with or without its mark, else Windows-1252.
std::string CsvFileText(const std::vector<uint8_t>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    // A leading UTF-8 byte order mark is dropped and the rest is taken as UTF-8.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return text.substr(3);
    // Pure ASCII, or text that comes back unchanged from a round trip through UTF-16, is kept as
    // UTF-8; any other text is taken as Windows-1252 and converted.
    if (plat::IsAscii(text) || plat::Utf16ToUtf8(plat::Utf8ToUtf16(text)) == text)
        return text;
    return plat::Cp1252ToUtf8(text);
}

/// The text in the file: Windows-1252 when every character has a byte there,
/// else UTF-8 behind its mark, so that no language's text is lost.
std::vector<uint8_t> CsvFileBytes(const std::string& text)
{
    bool lossless = true;
    // Utf8ToCp1252 clears lossless when some character has no Windows-1252 byte; the whole text
    // then goes out as UTF-8 behind the mark, which CsvFileText recognises when the file is read
    // back.
    std::string bytes = plat::Utf8ToCp1252(text, &lossless);
    if (!lossless)
        bytes = "\xEF\xBB\xBF" + text;
    return {bytes.begin(), bytes.end()};
}

/// The next record of the text from offset: a line, joined with the next
/// while a quoted field stays open. offset moves past its line end.
std::string NextCsvRecord(const std::string& text, size_t& offset)
{
    std::string record;
    bool quoted = false;
    // Each pass takes one physical line; quoted flips only when the line holds an odd number of
    // quote marks, so a doubled quote inside a field leaves it as it was. E.g. a,"b then c",d: the
    // first line has one quote, so CRLF and the second line are appended, and its one quote closes
    // the record.
    while (offset < text.size()) {
        size_t end = text.find('\n', offset);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(offset, end - offset);
        // For a last line without a line end, offset stops at text.size(), which ends the caller's
        // loop.
        offset = std::min(end + 1, text.size());
        // The CR of a CRLF is dropped so CRLF and LF files read alike; inside a quoted field the
        // break is put back as CRLF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        record += line;
        quoted ^= std::count(line.begin(), line.end(), '"') % 2 != 0;
        if (!quoted)
            break;
        record += "\r\n";
    }
    return record;
}

// The match ignores case, so ".XLSX" counts as ".xlsx".
bool HasExtension(const std::string& path, const char* extension) { return app_text::EndsWithNoCase(path, extension); }

}  // namespace

void SetImportJobDialogs(CImportJobDialogs dialogs) { RegisteredDialogs() = std::move(dialogs); }

const CImportJobDialogs& ImportJobDialogs() { return RegisteredDialogs(); }

// A null progress pointer is replaced by the job's own m_noProgress, so every method calls
// m_pProgress without a check; the dialogs are taken from the registry when the job is built.
CImportExportJob::CImportExportJob(uint32_t job, CImportJobProgress* progress)
    : m_nJob(job), m_dialogs(ImportJobDialogs()), m_pProgress(progress != nullptr ? progress : &m_noProgress)
{
}

// JOB_IMPORT_TAG_SHEET counts as a tag job too, so Prepare, ExportRow and ImportRow treat it as
// tags.
bool CImportExportJob::IsTagJob() const
{
    return m_nJob == JOB_EXPORT_TAGS_EXCEL || m_nJob == JOB_EXPORT_TAGS_CSV || m_nJob == JOB_IMPORT_TAGS_EXCEL ||
           m_nJob == JOB_IMPORT_TAGS_CSV || m_nJob == JOB_IMPORT_TAG_SHEET;
}

bool CImportExportJob::IsAlarmJob() const
{
    return m_nJob == JOB_EXPORT_ALARMS_EXCEL || m_nJob == JOB_EXPORT_ALARMS_CSV || m_nJob == JOB_IMPORT_ALARMS_EXCEL ||
           m_nJob == JOB_IMPORT_ALARMS_CSV;
}

// A job that is neither a tag nor an alarm job is taken as a message job. m_nRowCount is the list
// size at this moment, and the export loops index the list up to it.
void CImportExportJob::Prepare()
{
    if (IsTagJob()) {
        m_strKind = "Tag";
        m_arrTitles = TagExportTitles();
        m_nRowCount = static_cast<uint32_t>(GetProjectTagList().size());
    } else if (IsAlarmJob()) {
        m_strKind = "Alarm";
        m_arrTitles = AlarmExportTitles();
        m_nRowCount = static_cast<uint32_t>(AlarmDatabase().size());
    } else {
        m_strKind = "Message";
        m_arrTitles = MessageExportTitles();
        m_nRowCount = static_cast<uint32_t>(MessageDatabase().size());
    }
}

void CImportExportJob::Run()
{
    // An unknown job id does nothing; the tag sheet job reads its fixed path without asking
    // (ReadTagExcelFile(false)).
    switch (m_nJob) {
    case JOB_EXPORT_TAGS_CSV:
    case JOB_EXPORT_ALARMS_CSV:
    case JOB_EXPORT_MESSAGES_CSV:
        Prepare();
        WriteCsvFile();
        break;
    case JOB_EXPORT_TAGS_EXCEL:
    case JOB_EXPORT_ALARMS_EXCEL:
    case JOB_EXPORT_MESSAGES_EXCEL:
        Prepare();
        WriteExcelFile();
        break;
    case JOB_IMPORT_TAGS_CSV:
    case JOB_IMPORT_MESSAGES_CSV:
    case JOB_IMPORT_ALARMS_CSV:
        Prepare();
        ReadCsvFile();
        break;
    case JOB_IMPORT_TAGS_EXCEL:
    case JOB_IMPORT_TAG_SHEET:
        Prepare();
        ReadTagExcelFile(m_nJob == JOB_IMPORT_TAGS_EXCEL);
        break;
    case JOB_IMPORT_MESSAGES_EXCEL:
    case JOB_IMPORT_ALARMS_EXCEL:
        Prepare();
        ReadMessageOrAlarmExcelFile();
        break;
    default:
        break;
    }
}

// index must be below the size Prepare recorded; tag and alarm rows get a fresh
// CTagDialogUtilities for their tag lookups, and message rows are told whether the export is CSV.
std::vector<std::string> CImportExportJob::ExportRow(size_t index)
{
    if (IsTagJob()) {
        const CTagDialogUtilities access;
        return TagExportRow(*GetProjectTagList()[index], access);
    }
    if (IsAlarmJob()) {
        const CTagDialogUtilities access;
        return AlarmExportRow(*AlarmDatabase()[index], access);
    }
    return MessageExportRow(*MessageDatabase()[index], m_nJob == JOB_EXPORT_MESSAGES_CSV);
}

// Saving asks before overwriting and opening needs an existing file; the filter starts with the
// application name and the kind, e.g. "<app name> Alarm CSV Files (*.csv)|*.csv||". Cancelling, or
// getting no path, gives false; only the first chosen path is used.
bool CImportExportJob::ChooseFile(bool save, const char* extension, const std::string& title, const char* filter,
                                  std::string& path) const
{
    plat::FileDialogRequest request;
    request.save = save;
    request.defaultExtension = extension;
    request.initialName = std::string("*.") + extension;
    request.overwritePrompt = save;
    request.mustExist = !save;
    request.title = title;
    request.filter = GetProgramLoader().GetAppName() + " " + m_strKind + filter;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return false;
    path = chosen.paths.front();
    return true;
}

// ---- CSV -------------------------------------------------------------------------------

void CImportExportJob::WriteCsvFile()
{
    // Returns at once for any other job, because the steps below rely on Prepare having set the
    // kind and titles for an export.
    if (m_nJob != JOB_EXPORT_TAGS_CSV && m_nJob != JOB_EXPORT_ALARMS_CSV && m_nJob != JOB_EXPORT_MESSAGES_CSV)
        return;
    // An empty list is reported, and no file is asked for or written.
    if (m_nRowCount < 1) {
        Inform(FormatString("Error M01_2:  %s list is empty.\nUnable to export.", m_strKind.c_str()));
        return;
    }
    m_pProgress->SetTitleLine("Exporting " + m_strKind + "(s) to CSV file.");
    m_pProgress->SetStatusLine("Opening file selection dialog...");
    m_pProgress->SetDetailLine("");
    std::string path;
    if (!ChooseFile(true, "csv", "Save " + m_strKind + "s in CSV Format", " CSV Files (*.csv)|*.csv||", path))
        return;
    m_pProgress->SetStatusLine("File selected.");
    m_pProgress->SetStatusLine("Exporting " + m_strKind + "(s) to " + path);
    m_pProgress->SetProgressRange(1, 100);
    m_pProgress->SetProgressPos(0, "0%");

    // The title row joins the titles with commas and quotes none of them.
    std::string text;
    for (size_t i = 0; i < m_arrTitles.size(); ++i)
        text += (i == 0 ? "" : ",") + m_arrTitles[i];
    text += "\r\n";
    // The one column always quoted: the first for tags, the second for alarms, and none for
    // messages, since SIZE_MAX matches no index.
    const size_t quotedField = IsTagJob() ? 0 : IsAlarmJob() ? 1 : SIZE_MAX;
    for (uint32_t row = 1; row <= m_nRowCount; ++row) {
        const std::vector<std::string> cells = ExportRow(row - 1);
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string cell = cells[i];
            // Each CRLF in an alarm cell becomes a space, so a multi-line alarm text stays on one
            // CSV line; the search restarts one past the space.
            if (IsAlarmJob())
                for (size_t at = cell.find("\r\n"); at != std::string::npos; at = cell.find("\r\n", at + 1))
                    cell.replace(at, 2, " ");
            line += (i == 0 ? "" : ",") + CsvField(cell, i == quotedField);
        }
        text += line + "\r\n";
        m_pProgress->SetDetailLine(FormatString("Exporting %s(s) to CSV %u/%u", m_strKind.c_str(), row, m_nRowCount));
        // Position is row * 100 / count, e.g. row 5 of 20 gives 25, inside the 1..100 range set
        // above.
        m_pProgress->SetProgressPos(static_cast<int32_t>(row * 100 / m_nRowCount), Percent(row, m_nRowCount));
    }
    std::string reason;
    // The whole file is built in memory and written by one AtomicReplace call; its reason, when it
    // gives one, is added to the failure message.
    if (!plat::AtomicReplace(path, CsvFileBytes(text), &reason)) {
        Inform(FormatString("Unable to open %s.", path.c_str()) + (reason.empty() ? "" : "\n" + reason));
        return;
    }
    Inform(FormatString("Successfully exported %u  %s(s) to CSV file.", m_nRowCount, m_strKind.c_str()));
}

// Picks the importer by job kind; only tag rows use onlyAddresses, and only message rows read and
// update replaceChoice, through the registered replace prompt.
std::string CImportExportJob::ImportRow(const std::vector<std::string>& fields, bool onlyAddresses,
                                        int32_t& replaceChoice)
{
    if (IsTagJob())
        return m_tagImport.ImportTagRow(fields, onlyAddresses);
    if (IsAlarmJob())
        return ImportAlarmRow(fields);
    return ImportMessageRow(fields, replaceChoice, m_dialogs.replacePrompt);
}

void CImportExportJob::ReportImport(uint32_t rows, const std::string& path, const std::string& log)
{
    // An empty log means no row failed; otherwise the errors log is shown in place of the success
    // message.
    if (log.empty())
        Inform(FormatString("Successfully imported %u %s(s) from %s.", rows, m_strKind.c_str(), path.c_str()));
    else
        ShowTagLog("Errors Log", log);
}

void CImportExportJob::ReadCsvFile()
{
    if (m_nJob != JOB_IMPORT_TAGS_CSV && m_nJob != JOB_IMPORT_MESSAGES_CSV && m_nJob != JOB_IMPORT_ALARMS_CSV)
        return;
    m_pProgress->SetTitleLine(FormatString("Importing %s(s) from CSV File.", m_strKind.c_str()));
    m_pProgress->SetStatusLine("Opening file selection dialog...");
    m_pProgress->SetDetailLine("");
    std::string path;
    if (!ChooseFile(false, "csv", "Read " + m_strKind + " CSV File", " CSV Files (*.csv)|*.csv||", path))
        return;
    m_pProgress->SetStatusLine("File selected.");
    m_pProgress->SetStatusLine("Importing " + m_strKind + "(s) from " + path);
    std::vector<uint8_t> bytes;
    // The whole file is read at once and decoded by CsvFileText before any row is parsed.
    if (!plat::ReadWholeFile(path, bytes)) {
        Inform(FormatString("Unable to open %s.", path.c_str()));
        return;
    }
    const std::string text = CsvFileText(bytes);
    // Progress runs over byte offsets of the decoded text, clamped to the int32 range.
    m_pProgress->SetProgressRange(1, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
    m_pProgress->SetProgressPos(0);
    CImportMappingChoice mapping;
    // When no mapping dialog is registered, the import stops just as it does when the dialog is
    // cancelled.
    if (!m_dialogs.chooseMapping || !m_dialogs.chooseMapping(m_nJob, mapping)) {
        Inform("Unable to import data.");
        return;
    }
    size_t offset = 0;
    // The header record is skipped only when the mapping says so; a quoted header spread over
    // several lines is skipped whole.
    if (mapping.bFirstRowHeader && !text.empty())
        (void)NextCsvRecord(text, offset);
    // Pending tag imports are cleared before the rows, and FinishImport receives the error counter
    // and the log after them.
    m_tagImport.ClearPending();
    uint32_t row = 0;
    uint32_t errorNumber = 1;
    // replaceChoice carries the user's answer from row to row; MESSAGE_REPLACE_CANCEL stops the
    // loop before that row is counted, but FinishImport and the report still run.
    int32_t replaceChoice = MESSAGE_REPLACE;
    std::string log;
    while (offset < text.size()) {
        m_pProgress->SetStatusLine(FormatString("Reading %s # %u", m_strKind.c_str(), row));
        std::vector<std::string> fields;
        (void)SplitCsvLine(NextCsvRecord(text, offset), fields);
        const std::string error = ImportRow(fields, mapping.bOnlyAddresses, replaceChoice);
        if (replaceChoice == MESSAGE_REPLACE_CANCEL)
            break;
        // Errors are numbered from 1; row counts every record read, failed or not, so the report
        // gives rows read rather than rows that succeeded.
        if (!error.empty())
            log += FormatString("%u  ", errorNumber++) + error + "\r\n";
        ++row;
        m_pProgress->SetDetailLine(FormatString("Reading %s(s) %u", m_strKind.c_str(), row));
        m_pProgress->SetProgressPos(static_cast<int32_t>(std::min<size_t>(offset, INT32_MAX)));
    }
    m_tagImport.FinishImport(errorNumber, log);
    ReportImport(row, path, log);
}

// ---- workbooks ---------------------------------------------------------------------------

void CImportExportJob::WriteExcelFile()
{
    if (m_nJob != JOB_EXPORT_TAGS_EXCEL && m_nJob != JOB_EXPORT_ALARMS_EXCEL && m_nJob != JOB_EXPORT_MESSAGES_EXCEL)
        return;
    if (m_nRowCount < 1) {
        Inform(FormatString("Error M01_2:  %s list is empty.\nUnable to export.", m_strKind.c_str()));
        return;
    }
    m_pProgress->SetTitleLine("Exporting " + m_strKind + "(s) to Excel File");
    m_pProgress->SetStatusLine("Initializing Excel Application...");
    m_pProgress->SetDetailLine("");
    m_pProgress->SetProgressRange(1, 100);
    m_pProgress->SetProgressPos(0);
    // The workbook is not left open in another program: it is saved where the user says.
    std::string path;
    if (!ChooseFile(true, "xlsx", "Save " + m_strKind + "s in Excel Format", " Excel Files (*.xlsx)|*.xlsx||", path))
        return;
    m_pProgress->SetStatusLine("Initializing Excel Workbook...");
    m_pProgress->SetStatusLine("Initializing Excel WorkSheet...");
    m_pProgress->SetProgressPos(10);
    m_pProgress->SetStatusLine("Initializing Excel Ranges...");
    // The sheet is built in memory: the title row, then one row per item.
    std::vector<std::vector<std::string>> sheet;
    sheet.reserve(m_nRowCount + 1);
    sheet.push_back(m_arrTitles);
    m_pProgress->SetProgressPos(20);
    m_pProgress->SetStatusLine("Initialization of Excel done.");
    m_pProgress->SetDetailLine(FormatString("Exporting %s(s) to Excel 0/%u", m_strKind.c_str(), m_nRowCount));
    for (uint32_t row = 1; row <= m_nRowCount; ++row) {
        sheet.push_back(ExportRow(row - 1));
        // Each row is resized to the number of titles: short rows are padded with empty cells and
        // long ones are cut.
        sheet.back().resize(m_arrTitles.size());
        m_pProgress->SetDetailLine(
            FormatString("Exporting %s(s) to Excel %u/%u", m_strKind.c_str(), row, m_nRowCount));
        m_pProgress->SetProgressPos(static_cast<int32_t>(row * 100 / m_nRowCount), Percent(row, m_nRowCount));
    }
    std::string reason;
    // The workbook is written by one call; its reason, when given, is added to the failure
    // message.
    if (!WriteXlsxSheet(path, sheet, &reason)) {
        Inform(FormatString("Unable to open %s.", path.c_str()) + (reason.empty() ? "" : "\n" + reason));
        return;
    }
    m_pProgress->SetTitleLine("Initialization of Excel done.");
    Inform(FormatString("Successfully exported %u  %s(s) to Excel file.", m_nRowCount, m_strKind.c_str()));
}

namespace {

/// The used area as the readers take it: from A1 to the last used cell; a
/// sheet of only A1 counts two columns.
void UsedArea(const XlsxSheet& sheet, uint32_t& rows, uint32_t& columns)
{
    // FirstRow and FirstColumn are 1-based starts of the used cells, so the area counts from A1:
    // used cells B3:D7 give rows 3 + 5 - 1 = 7 and columns 2 + 3 - 1 = 4.
    rows = sheet.FirstRow() + sheet.RowCount() - 1;
    columns = sheet.FirstColumn() + sheet.ColumnCount() - 1;
    if (sheet.RowCount() == 1 && sheet.ColumnCount() == 1 && rows == 1 && columns == 1)
        columns = 2;
}

}  // namespace

bool CImportExportJob::ChooseWorkbook(std::string& path)
{
    std::string chosen;
    if (!ChooseFile(false, "xlsx", FormatString("Read %s Excel File", m_strKind.c_str()),
                    " Excel Files (*.xlsx)|*.xlsx||", chosen))
        return false;
    // Workbooks are written as ".xlsx"; an old binary ".xls" is refused when read.
    if (!HasExtension(chosen, ".xlsx") && !HasExtension(chosen, ".xls")) {
        Inform("Unable to Open Excel File");
        return false;
    }
    // path changes only when the chosen name has one of the two extensions.
    path = chosen;
    return true;
}

// Reads only the first sheet. A read failure shows its reason; an empty sheet is reported and
// unloaded. On success rows and columns come from UsedArea, and the progress range is set to
// 0..rows for the row loops.
bool CImportExportJob::OpenWorkbook(const std::string& path, XlsxSheet& sheet, uint32_t& rows, uint32_t& columns)
{
    m_pProgress->SetStatusLine("File selected.");
    m_pProgress->SetStatusLine("Initializing Excel Application...");
    m_pProgress->SetStatusLine("Initializing Excel Workbook...");
    std::string reason;
    if (!ReadXlsxFirstSheet(path, sheet, &reason)) {
        Inform("Unable to Open Excel File\n" + reason);
        return false;
    }
    m_pProgress->SetStatusLine("Initializing Excel WorkSheet...");
    m_pProgress->SetStatusLine("Initializing Excel Ranges...");
    if (sheet.Empty()) {
        Inform("Unable to find details in Excel file.");
        UnloadWorkbook();
        return false;
    }
    UsedArea(sheet, rows, columns);
    m_pProgress->SetStatusLine("Initialization of Excel done.");
    m_pProgress->SetProgressRange(0, static_cast<int32_t>(rows));
    return true;
}

// Only reports progress; nothing else is released here.
void CImportExportJob::UnloadWorkbook()
{
    m_pProgress->SetStatusLine("Unloading Excel...");
    m_pProgress->SetStatusLine("Excel unloaded.");
}

void CImportExportJob::ReadTagExcelFile(bool ask)
{
    m_pProgress->SetTitleLine(FormatString("Importing %s(s) from Excel file...", m_strKind.c_str()));
    m_pProgress->SetStatusLine("Opening file selection dialog...");
    m_pProgress->SetDetailLine("");
    // ask selects between a file the user picks and the path already in m_strImportFilePath, which
    // the tag sheet job uses.
    if (ask && !ChooseWorkbook(m_strImportFilePath))
        return;
    // The fixed tag sheet is optional: without it the job ends without a word.
    if (!ask && !std::filesystem::exists(m_strImportFilePath))
        return;
    XlsxSheet sheet;
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (!OpenWorkbook(m_strImportFilePath, sheet, rows, columns))
        return;
    m_pProgress->SetDetailLine(FormatString("Reading %s(s) from Excel 0/%u", m_strKind.c_str(), rows));

    std::vector<std::string> names;
    // The column names offered are the first row's cell texts; columns past the used area, up to
    // eight, get cell names such as "F1".
    for (uint32_t column = 1; column <= columns; ++column)
        names.push_back(GetExcelCellText(sheet, 1, column, true));
    for (uint32_t column = columns + 1; column <= 8; ++column)
        names.push_back(ExcelColumnLetters(column) + "1");
    CExcelColumnChoice choice;
    if (!m_dialogs.chooseExcelColumns || !m_dialogs.chooseExcelColumns(names, choice)) {
        Inform("Unable to import data.");
        UnloadWorkbook();
        return;
    }
    m_tagImport.ClearPending();
    uint32_t errorNumber = 1;
    uint32_t imported = 0;
    std::string log;
    // Row 1 is skipped only when the user marks it as a header.
    for (uint32_t row = choice.bFirstRowHeader ? 2 : 1; row <= rows; ++row) {
        // A field without a column reads as empty, so that the others keep their places.
        std::vector<std::string> fields;
        for (const int32_t column : choice.columns)
            fields.push_back(column >= 1 && static_cast<uint32_t>(column) <= columns
                                 ? GetExcelCellText(sheet, row, static_cast<uint32_t>(column), false)
                                 : std::string());
        // imported counts every row tried, whether or not it failed.
        if (const std::string error = m_tagImport.ImportTagRow(fields, choice.bOnlyAddresses); !error.empty())
            log += FormatString("%u  ", errorNumber++) + error + "\r\n";
        ++imported;
        // The detail line counts row - 1 of rows - 1, as if row 1 were always a header.
        m_pProgress->SetDetailLine(FormatString("Reading %s(s) from Excel %u/%u", m_strKind.c_str(), row - 1, rows - 1));
        m_pProgress->SetProgressPos(static_cast<int32_t>(row), Percent(row, rows));
    }
    m_tagImport.FinishImport(errorNumber, log);
    ReportImport(imported, m_strImportFilePath, log);
    UnloadWorkbook();
}

// Message and alarm workbooks always treat row 1 as the header and pass every used column in
// order; there is no column choice or mapping dialog here.
void CImportExportJob::ReadMessageOrAlarmExcelFile()
{
    m_pProgress->SetTitleLine(FormatString("Importing %s(s) from Excel.", m_strKind.c_str()));
    m_pProgress->SetStatusLine("Opening file selection dialog...");
    m_pProgress->SetDetailLine("");
    std::string path;
    if (!ChooseWorkbook(path))
        return;
    XlsxSheet sheet;
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (!OpenWorkbook(path, sheet, rows, columns))
        return;
    m_pProgress->SetDetailLine(FormatString("Start reading %s(s) from Excel0/%u", m_strKind.c_str(), rows));
    uint32_t errorNumber = 1;
    uint32_t imported = 0;
    int32_t replaceChoice = MESSAGE_REPLACE;
    std::string log;
    for (uint32_t row = 2; row <= rows; ++row) {
        std::vector<std::string> fields;
        for (uint32_t column = 1; column <= columns; ++column)
            fields.push_back(GetExcelCellText(sheet, row, column, false));
        const std::string error = ImportRow(fields, false, replaceChoice);
        // A cancel from the replace prompt ends the loop before that row is counted.
        if (replaceChoice == MESSAGE_REPLACE_CANCEL)
            break;
        if (!error.empty())
            log += FormatString("%u  ", errorNumber++) + error + "\r\n";
        ++imported;
        m_pProgress->SetDetailLine(FormatString("Reading %s(s) from Excel  %u/%u", m_strKind.c_str(), row - 1, rows - 1));
        m_pProgress->SetProgressPos(static_cast<int32_t>(row), Percent(row, rows));
    }
    // This path does not call FinishImport, unlike the tag readers.
    ReportImport(imported, path, log);
    UnloadWorkbook();
}

// ---- map files ---------------------------------------------------------------------------

namespace {

/// The data type of a map file type id, -1 for an unsupported one.
int MapFileDataType(const std::string& typeId)
{
    // Type ids are matched after trimming: 1, 2 and 4 are discrete, 5 a signed 16-bit value, 7 a
    // signed 32-bit value, 19 a 32-bit float and 22 a string; any other id gives -1.
    static constexpr std::pair<const char*, int> kTypes[] = {
        {"1", DISCRETE},       {"2", DISCRETE},        {"4", DISCRETE},     {"5", SIGNED_INT_16},
        {"7", SIGNED_INT_32},  {"19", FLOATING_PT_32}, {"22", ASCII_STRING},
    };
    const std::string trimmed = app_text::Trim(typeId);
    for (const auto& [id, type] : kTypes)
        if (trimmed == id)
            return type;
    return -1;
}

// One log entry: line number, tag name, address, headline and reason, closed by a blank line.
std::string MapFileEntry(int line, const std::string& name, const std::string& address, const char* headline,
                         const std::string& reason)
{
    return FormatString("%d ) ", line) + "Tag with TagName " + name + " and Address " + address + "  -- " + headline +
           "\r\nReason: " + reason + "\r\n\r\n";
}

}  // namespace

// Reads lines from the stream's current position into tags, logging each line it skips or demotes;
// it always returns true.
bool CImportExportJob::ImportMapFileJob(std::istream& rows, std::string& log, CTagListArray& tags, int plcNumber,
                                        int separators)
{
    m_pProgress->SetTitleLine("Building Tag Database from ThinkAndDo map file...");
    m_pProgress->SetStatusLine("Reading ThinkAndDo tag database...");
    m_pProgress->SetDetailLine("");
    // The stream length from the current position is measured by seeking to the end and back, so
    // the progress bar can be scaled by bytes.
    const std::streampos start = rows.tellg();
    rows.seekg(0, std::ios::end);
    const std::streamoff length = rows.tellg() - start;
    rows.seekg(start);
    m_pProgress->SetProgressRange(1, static_cast<int32_t>(std::clamp<std::streamoff>(length, 1, INT32_MAX)));
    m_pProgress->SetProgressPos(0);
    CTagDialogUtilities access;
    uint32_t nextId = 1;
    std::string line;
    for (int number = 1; std::getline(rows, line); ++number) {
        m_pProgress->SetStatusLine(FormatString("Reading Tag # %lu", static_cast<unsigned long>(number)));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t firstComma = line.find(',');
        const std::string beforeComma = line.substr(0, firstComma);
        // A line whose comma count is not exactly separators is logged and skipped, and no tag is
        // made for it.
        if (std::count(line.begin(), line.end(), ',') != separators) {
            log += MapFileEntry(number, beforeComma, "", "Unable to Read",
                                "does not contain expected number of seperators.");
            continue;
        }
        const size_t second = line.find(',', firstComma + 1);
        const size_t third = line.find(',', second + 1);
        // The type id is the text between the second and third commas.
        const int dataType = MapFileDataType(line.substr(second + 1, third - second - 1));
        if (dataType < 0) {
            log += MapFileEntry(number, beforeComma, "", "Unable to Read",
                                "does not contain supported Type Id's. Supported TypeId's are 1-input  2- flag "
                                "4-output  5-counter  7-number  19 -float  22 -string");
            continue;
        }
        auto tag = std::make_unique<CTagList>();
        tag->m_strName = UpperTagName(app_text::Trim(beforeComma));
        // The address is the rest of the line after the first comma, with every space removed.
        std::string address = line.substr(firstComma + 1);
        address.erase(std::remove(address.begin(), address.end(), ' '), address.end());
        tag->m_strAddress = address;
        // Ids are numbered from 1 in the order tags are added; skipped lines take no id.
        tag->m_nTagId = nextId++;
        tag->m_nUseCount = 0;
        tag->m_nIoType = plcNumber;
        tag->m_nDataType = static_cast<uint8_t>(dataType);
        // String tags get 126 characters.
        if (dataType == ASCII_STRING)
            tag->m_nCharCount = 126;
        // An empty address makes an internal tag with no check; otherwise ValidatePlcAddress
        // checks it against the tag's data type and, when it is valid, supplies the address bytes
        // and the access.
        if (address.empty()) {
            tag->m_nIoType = TAG_IO_INTERNAL;
        } else {
            std::array<uint8_t, kAddressByteCount> parsed{};
            uint8_t tagAccess = TAG_ACCESS_READ_WRITE;
            std::string checked = address;
            const int status =
                access.ValidatePlcAddress(checked, tag->m_nDataType, parsed.data(), tagAccess, 1, 2, plcNumber, false);
            if (status == PLC_ADDRESS_VALID) {
                tag->SetAddressBytes(kAddressByteCount, parsed.data());
                tag->m_nAccess = tagAccess;
            } else {
                // A tag whose address fails the check is still added, as an internal tag, with the
                // reason in the log.
                const char* reason = status == PLC_ADDRESS_WRONG_DATA_TYPE ? "DataType Mismatch"
                                     : status == PLC_ADDRESS_WRONG_ACCESS  ? "IO Type Mismatch"
                                                                           : "Address is not valid or Unable to load Dll";
                log += MapFileEntry(number, tag->m_strName, address, "Unable to convert Address",
                                    std::string(reason) + ". Made as Internal Tag.");
                tag->m_nIoType = TAG_IO_INTERNAL;
            }
        }
        tags.Add(std::move(tag));
        // tellg fails once the last getline reaches the end of the stream; the full length is then
        // used, so the bar ends full.
        const std::streamoff position = rows.tellg() < 0 ? length : std::streamoff(rows.tellg() - start);
        m_pProgress->SetProgressPos(static_cast<int32_t>(std::clamp<std::streamoff>(position, 0, INT32_MAX)));
    }
    m_pProgress->SetStatusLine("Building Tag Database from Think-N-Do map file done.");
    return true;
}
