#pragma once
// The rung label and comment dialog, which previews its texts and the look
// of labels and comments in every ladder window while it is open, the
// "Go to Label" dialog and the overlap warning options.

#include <cstdint>
#include <string>

#include "app/TarvoApp.h"
#include "platform/ui/IdDialog.h"

class CLadderDoc;
class CLadderScreen;
class CRung;

class CCommentDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 384;
    static constexpr int kIdComment = 1003;
    static constexpr int kIdShow = 1004;
    static constexpr int kIdLabel = 2045;
    static constexpr int kIdCommentFont = 4112;
    static constexpr int kIdLabelFont = 4118;
    static constexpr int kIdCommentBack = 4113;
    static constexpr int kIdCommentText = 4114;
    static constexpr int kIdLabelBack = 4117;
    static constexpr int kIdLabelText = 4116;
    static constexpr int kIdDefaults = 4115;

    explicit CCommentDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CLadderScreen* m_pScreen = nullptr;
    CRung* m_pRung = nullptr;
    int32_t m_nRungNumber = 0;
    std::string m_strLabel;
    std::string m_strComment;
    bool m_bShow = true;

private:
    void ApplyPreview();
    void TakeStyleFromControls();
    void ShowStyle();
    static void RedrawLadderViews();

    CRungStyleSettings m_savedStyle;
    std::string m_strInitialLabel;
    std::string m_strInitialComment;
    bool m_bFilling = false;
};

class CLadGotoLabelDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 572;
    static constexpr int kIdLabels = 2141;

    CLadGotoLabelDlg(const CLadderScreen& screen, wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    std::string m_strLabel;

private:
    const CLadderScreen& m_screen;
};

/// What the ladder editor does when an element is placed, pasted or moved onto others: 0 ask, 1 always
/// overwrite, 2 never overwrite.
class COverlappingWarnDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 392;
    static constexpr int kIdAsk = 1000;
    static constexpr int kIdAlwaysOverwrite = 1001;
    static constexpr int kIdNeverOverwrite = 1002;

    explicit COverlappingWarnDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    /// The option shown on opening and chosen on OK; -1 selects none.
    int32_t m_nSelected = -1;
};

/// The view's label, comment, go-to-label and overlap option dialogs and the number entry.
void InstallLadderRungDialogs();
