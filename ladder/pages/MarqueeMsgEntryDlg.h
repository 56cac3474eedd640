#pragma once
// "Messages": the modeless dialog of the message list in which one marquee
// message is added or edited: its number, its address on the marquee
// network, where and how it is shown, how the display is reset first, and
// its formatted text. It edits a working copy of the entry and writes it
// into the list dialog's messages on Apply.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "databases/MsgObjDBList.h"
#include "ladder/pages/MarqueePreview.h"
#include "platform/ui/IdDialog.h"

class CLadSendMarqueeMsgDlg;
class CQmxProRichEditCtrl;
class CDlgMsgPreview;
class CTagDialogUtilities;

class CLadSendMarqueeMsgDetailsEntryDlg1 : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 743;
    static constexpr int kIdNumber = 7430;
    static constexpr int kIdAddress = 7431;
    static constexpr int kIdGroup = 7432;
    static constexpr int kIdUnit = 7433;
    static constexpr int kIdPosition = 7434;
    static constexpr int kIdLine = 7435;
    static constexpr int kIdColumn = 7436;
    static constexpr int kIdClearLine = 7437;
    static constexpr int kIdEffect = 7438;
    static constexpr int kIdReset = 7439;
    static constexpr int kIdSize = 7440;
    static constexpr int kIdColour = 7441;
    static constexpr int kIdBlink = 7442;
    static constexpr int kIdEditor = 7443;
    static constexpr int kIdPreviewModel = 7444;
    static constexpr int kIdPreviewNow = 7445;
    static constexpr int kIdApply = 7446;
    static constexpr int kIdClose = 7447;
    /// The data type of message numbers (U32).
    static constexpr uint32_t kNumberDataType = 6;
    static constexpr size_t kMaxTextLength = 200;

    CLadSendMarqueeMsgDetailsEntryDlg1(CLadSendMarqueeMsgDlg& list, CTagDialogUtilities* tags);
    ~CLadSendMarqueeMsgDetailsEntryDlg1() override;

    bool OnInitDialog() override;
    /// Shows the message the list or the number field designates.
    void LoadMessage(bool newRequest);
    /// The number field changed.
    void OnNumberChanged();
    void OnApply();
    /// Close: asks when the message changed; true when the dialog went.
    bool OnClose();
    void OnCancel() override { OnClose(); }
    void OnPreviewNow();
    void OnPreviewModelChanged();
    /// A settings combo or the clear-line box changed.
    void OnSettingChanged(int id);

    [[nodiscard]] CQmxProRichEditCtrl* Editor() const { return m_pEditor; }
    [[nodiscard]] CDlgMsgPreview* Preview() const { return m_pPreview; }

    CMsgObjDBList m_entry{true};
    CMsgObjDBList m_kept{true};
    std::array<std::string, kMessageLanguageCount> m_texts;
    std::array<std::string, kMessageLanguageCount> m_loadedTexts;
    uint32_t m_nTypedNumber = 0;
    bool m_bAdding = false;
    bool m_bNumberValid = false;
    bool m_bDefaultMessage = false;
    bool m_bLoaded = false;
    bool m_bFocusEditor = true;
    std::vector<int> m_selectedRows;

private:
    /// The enable rules of the address and position settings.
    void ApplyEnableRules();
    /// Gives back the uses the editing took and takes those of the stored message.
    void RestoreTagUses();
    /// Resets the working entry for a new message; false when the list is full.
    bool PrepareNew(uint32_t number);
    void SetTitleAndButton(bool adding, const std::string& numberText);
    [[nodiscard]] MarqueePreviewSettings PreviewSettings() const;

    CLadSendMarqueeMsgDlg& m_list;
    CTagDialogUtilities* m_pTags;
    CQmxProRichEditCtrl* m_pEditor = nullptr;
    CDlgMsgPreview* m_pPreview = nullptr;  // a window of its own
    MarqueePreviewSettings m_previewSettings;
    bool m_bSettingNumber = false;
    bool m_bListTold = false;
    /// The editor's encoding of the message as loaded or last applied.
    std::string m_strShownText;
};
