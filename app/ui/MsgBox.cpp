/*
 * Builds the replace prompt of a message import by hand, laid out in dialog units: two text lines,
 * four answer buttons and a second row of three buttons. Before the dialog shows, OnInitDialog
 * fills the texts from m_nMessageNumber, m_strExistingText and m_strNewText, hides that second row
 * and shrinks the window. A click on an answer button stores its answer in m_nAnswer and ends the
 * dialog with OK. A caller sets the fields, runs the dialog, then reads m_nAnswer, which stays
 * kAnswerNone if no answer button was pressed.
 */
#include "app/ui/MsgBox.h"

#include <array>

#include <wx/button.h>
#include <wx/stattext.h>

#include "app/ui/FrameStrings.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"

namespace {

struct MsgBoxButtonDef {
    int id;
    const char* text;
    int32_t answer;
    int x, y, w, h;  // dialog units
};

// The buttons share y 62 and start at x 7, 83, 159 and 235: a step of 76 units, which is a 70-unit
// width plus a 6-unit gap. The last button is 80 wide for its longer label.
constexpr std::array<MsgBoxButtonDef, 4> kMsgBoxAnswerButtons{{
    {CMsgBox::kIdReplace, "Replace", CMsgBox::kAnswerReplace, 7, 62, 70, 14},
    {CMsgBox::kIdReplaceAll, "Replace All", CMsgBox::kAnswerReplaceAll, 83, 62, 70, 14},
    {CMsgBox::kIdDoNotReplace, "Do not Replace", CMsgBox::kAnswerDoNotReplace, 159, 62, 70, 14},
    {CMsgBox::kIdDoNotReplaceAny, "Do not Replace Any", CMsgBox::kAnswerDoNotReplaceAny, 235, 62, 80, 14},
}};

}  // namespace

CMsgBox::CMsgBox(wxWindow* parent) : IdDialog(parent, kDialogId, "Enlarge/Shrink")
{
    new wxStaticText(this, kIdText, wxEmptyString, ConvertDialogToPixels(wxPoint(7, 7)),
                     ConvertDialogToPixels(wxSize(308, 22)));
    new wxStaticText(this, kIdText2, wxEmptyString, ConvertDialogToPixels(wxPoint(7, 33)),
                     ConvertDialogToPixels(wxSize(308, 22)));
    for (const MsgBoxButtonDef& def : kMsgBoxAnswerButtons) {
        auto* button = new wxButton(this, def.id, def.text, ConvertDialogToPixels(wxPoint(def.x, def.y)),
                                    ConvertDialogToPixels(wxSize(def.w, def.h)));
        button->SetMinSize(button->GetBestSize());
        const int32_t answer = def.answer;
        // The lambda captures the answer by value, so each button reports its own answer.
        Bind(wxEVT_BUTTON, [this, answer](wxCommandEvent&) { OnAnswer(answer); }, def.id);
    }
    new wxButton(this, kIdEnlarge, "Enlarge", ConvertDialogToPixels(wxPoint(7, 82)));
    new wxButton(this, plat::IDOK, "OK", ConvertDialogToPixels(wxPoint(83, 82)));
    new wxButton(this, plat::IDCANCEL, "Cancel", ConvertDialogToPixels(wxPoint(159, 82)));
    SetClientSize(ConvertDialogToPixels(wxSize(322, 100)));
}

bool CMsgBox::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const std::string caption = plat::StringTable::Instance().Load(IDS_REPLACE_MESSAGE_NUMBER);
    SetTitle(plat::ui::ToWx(caption + " " + std::to_string(m_nMessageNumber)));
    SetDlgItemText(kIdText, m_strExistingText.empty() ? "" : "Existing: " + m_strExistingText);
    SetDlgItemText(kIdText2, m_strNewText.empty() ? "" : "New: " + m_strNewText);
    for (const MsgBoxButtonDef& def : kMsgBoxAnswerButtons)
        ShowDlgItem(def.id, true);
    ShowDlgItem(kIdText, true);
    for (int id : {kIdEnlarge, plat::IDOK, plat::IDCANCEL})
        ShowDlgItem(id, false);
    // Shrinking the client height from 100 to 82 dialog units cuts the window off at the top of
    // the hidden row at y 82.
    SetClientSize(ConvertDialogToPixels(wxSize(322, 82)));
    return true;
}

void CMsgBox::OnAnswer(int32_t answer)
{
    m_nAnswer = answer;
    EndDialog(plat::IDOK);
}
