#pragma once
// The read-only "Help" page that several instruction sheets show after their
// own page: the instruction explained in words, by the element's kind.

#include "ladder/pages/LadInstructionPage.h"

class CLadInstructionHelpPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 749;
    static constexpr int kIdStatic = 1312;
    static constexpr int kIdRichEdit = 4132;
    static constexpr int kIdList = 1653;

    explicit CLadInstructionHelpPage(wxWindow* book);

    /// The static text of an instruction kind; empty for kinds the page does not explain that way.
    [[nodiscard]] static std::string GetHelpText(int32_t kind);
    /// The file-name rules of the log-to-file instruction, quotation marks undoubled.
    [[nodiscard]] static std::string GetLogToFileText();
    /// Places the rich edit and the list in the client area.
    void LayoutControls();

protected:
    void InitPage() override;
};
