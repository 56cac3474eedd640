#pragma once
// The row imports of the tag, alarm and message files: one row of cell texts
// (split by the CSV reader or read from a worksheet, in the columns of the
// export layouts) becomes one record of the project's database, or an error
// text. A failing row adds nothing; rows taken before it stay.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "databases/AlarmDatabase.h"
#include "databases/MessageDatabase.h"
#include "tags/TagDialogUtilities.h"

/// Adds one alarm to the list, in its place by number. Returns the row's
/// error text, empty when the alarm was added. Counts no tag use.
[[nodiscard]] std::string ImportAlarmRow(const std::vector<std::string>& cells,
                                         CAlarmDatabaseListArray& alarms = AlarmDatabase());

/// Answers of the message replace prompt, held for a whole import.
enum MESSAGE_REPLACE_CHOICE : int32_t {
    MESSAGE_REPLACE_CANCEL = 1,
    MESSAGE_REPLACE = 2,
    MESSAGE_REPLACE_ALL = 3,
    MESSAGE_DO_NOT_REPLACE = 4,
    MESSAGE_DO_NOT_REPLACE_ANY = 5,
};
/// Asks whether to replace a message: shown number, the existing and the new
/// language-1 texts; returns a MESSAGE_REPLACE_CHOICE.
using CMessageReplacePrompt =
    std::function<int32_t(uint32_t shownNumber, const std::string& oldText, const std::string& newText)>;

/// Adds or replaces one message table. The choice starts at MESSAGE_REPLACE
/// for an import and comes back as MESSAGE_REPLACE_CANCEL when the user
/// cancels (nothing changed). Returns the (always empty) error text. Without
/// a prompt a duplicate is left as it is.
[[nodiscard]] std::string ImportMessageRow(const std::vector<std::string>& cells, int32_t& replaceChoice,
                                           const CMessageReplacePrompt& prompt,
                                           CMessageDatabaseListArray& messages = MessageDatabase());

/// "1"/"PLC1" 1, "2"/"PLC2" 2, "INTERNAL" 3, "EXPRESSION" 4, else 1 (case ignored).
[[nodiscard]] int32_t GetIoTypeFromText(const std::string& text);
/// Sets (or clears) the initial value and the retentive flag from the two cells.
void ApplyInitialValue(CTagList& tag, const std::string& initialText, const std::string& retentiveText);

/// The tag side of an import: new tags go to the project tag list at once,
/// new expression tags wait in the pending list until the closing steps.
class CTagRowImport {
public:
    /// The row's error text, empty when it was taken without remark. A tag
    /// kept as internal tag is reported and imported.
    [[nodiscard]] std::string ImportTagRow(const std::vector<std::string>& cells, bool onlyAddresses);

    // Closing steps: each failing pending tag is discarded and logged under
    // the error number, which grows by one per entry.
    void CheckPendingExpressions(uint32_t& errorNumber, std::string& log);
    void CheckPendingEmbeddedTags(uint32_t& errorNumber, std::string& log);
    void CheckPendingExpressionSyntax(uint32_t& errorNumber, std::string& log);
    /// Moves the pending tags into the project tag list, resolved by name.
    void TakeOverPendingTags();
    /// Removes the taken-over tags whose expression refers to the tag itself.
    void CheckRecursiveExpressions(uint32_t& errorNumber, std::string& log);
    /// Counts the uses of the taken-over expression tags not yet in use.
    void CountImportedExpressionUses();
    /// The closing steps in their order.
    void FinishImport(uint32_t& errorNumber, std::string& log);

    /// Empties the pending list (at the start of a read).
    void ClearPending();
    [[nodiscard]] CTagListArray& PendingTags() { return m_pending; }

private:
    int ValidateRowAddress(std::string& address, uint8_t dataType, int32_t& ioType, uint8_t* parsed,
                           uint8_t& access, std::string& reason);
    void DiscardPending(size_t index, uint32_t& errorNumber, std::string& log, const std::string& reason);

    CTagDialogUtilities m_access;
    CTagListArray m_pending;
    /// The tags TakeOverPendingTags moved into the project list, for the last two steps.
    std::vector<CTagList*> m_takenOver;
};
