#pragma once
// The "Read Kyx Panel / PLC Tags" dialog: picks another panel or PLC
// project, reads its tags with its own drivers and merges them into the
// project's tags; and the duplicate dialog it asks when a read tag's name is
// taken already.

#include <memory>
#include <string>

#include "platform/ui/IdDialog.h"
#include "tags/TagImport.h"

namespace plat::ui {
class CQvProgressDlg;
}

class CReadQvTagsAskMeDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 476;
    static constexpr int kIdCurrentName = 1975, kIdCurrentType = 1001, kIdCurrentAccess = 1976, kIdCurrentAddress = 1002;
    static constexpr int kIdNewType = 1009, kIdNewAccess = 1003, kIdNewAddress = 1977;
    static constexpr int kIdUpdate = 1012, kIdIgnore = 1013, kIdAddNew = 1028, kIdDoNotAsk = 1978, kIdHelp = 1004;

    CReadQvTagsAskMeDlg(wxWindow* parent, bool identical, const CTagList& newTag, const CTagList& currentTag);
    bool OnInitDialog() override;
    void OnOK() override;

    bool m_bIdentical = false;
    const CTagList* m_pNewTag = nullptr;
    const CTagList* m_pCurrentTag = nullptr;
    /// 0 update, 1 ignore, 2 add as new.
    int m_nChoice = 0;
    /// 1 update, 2 ignore, 3 add as new.
    int m_nChosenAction = READ_TAGS_IGNORE;
    bool m_bDoNotAskAgain = false;
};

class CReadQvTagsDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 477;
    static constexpr uint32_t kCommandId = 33607;
    static constexpr int kIdPanelProject = 1012, kIdPlcProject = 1013, kIdPath = 1967, kIdBrowse = 1968;
    /// Ask me, update, ignore, add as new: identical, then different duplicates.
    static constexpr int kIdIdentical[4] = {1028, 1035, 1969, 1970};
    static constexpr int kIdDifferent[4] = {1971, 1036, 1972, 1973};
    static constexpr int kIdHelp = 4086, kIdNext = 1875;
    static constexpr uint32_t kHelpContext = 16203;

    /// Drivers of the other project come from that folder (the program's when empty).
    explicit CReadQvTagsDlg(wxWindow* parent = nullptr, const std::string& driverFolder = {});
    ~CReadQvTagsDlg() override;

    bool OnInitDialog() override;
    void OnBrowse();
    void OnNext();
    /// True when the merge ran to its end and replaced the project's tags.
    [[nodiscard]] bool TagsMerged() const { return m_bMerged; }

    /// The import itself; its duplicate question runs the duplicate dialog.
    CProjectTagImport m_import;
    std::string m_strProjectPath;
    std::string m_strFileName;
    bool m_bPlcProject = true;
    bool m_bSingleFile = false;
    /// 0 "Panel Project", 1 "PLC Project".
    int m_nProjectKind = 1;
    int m_nIdenticalAction = READ_TAGS_ASK;
    int m_nDifferentAction = READ_TAGS_ASK;

private:
    void TakeControls();

    bool m_bMerged = false;
    /// "Update tags" while the merge runs.
    std::unique_ptr<plat::ui::CQvProgressDlg> m_pProgress;
};
