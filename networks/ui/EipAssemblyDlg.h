#pragma once
// The page of one assembly in a connection tab: instance, RPI, connection
// type, explicit path, and the view that maps the assembly's data onto a
// block of PLC memory or a list of tags.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/panel.h>

#include "networks/EipFirstVersion.h"
#include "networks/ui/EipConnectionDlg.h"

class CTagFilterComboBox;
class CTagList;
class CTagListArray;
class wxChoice;

/// What the assembly's data consists of: a memory block or mapped tags.
class CEtherNetIPDataDlg : public plat::ui::IdControls<wxPanel> {
public:
    static constexpr int kDialogId = 1205;
    static constexpr int kIdBlockRadio = 1028, kIdListRadio = 1035, kIdMemoryType = 1029, kIdStart = 1000,
                         kIdCount = 1002, kIdCountLabel = 1312, kIdMaximum = 1390, kIdAvailable = 1655,
                         kIdFilter = 1030, kIdMapped = 1653, kIdAdd = 1174, kIdRemove = 1175, kIdDelete = 1172,
                         kIdMoveUp = 1173, kIdMoveDown = 1011, kIdTitle = 4132, kIdBlockGroup = 1391,
                         kIdListGroup = 1392;

    class CAllTagsListCtrl : public wxListCtrl {
    public:
        using wxListCtrl::wxListCtrl;
    };
    class CTagsListCtrl : public wxListCtrl {
    public:
        using wxListCtrl::wxListCtrl;
    };

    CEtherNetIPDataDlg(CEIP_BlockHelper* helper, CTagListArray* tags, int ownerKind, wxWindow* parent);

    void OnInitDialog();
    void Refresh(bool keepEdits);
    bool Validate(std::string& message, wxWindow*& focus);
    [[nodiscard]] int32_t GetDataSizeWords() const;
    void UpdateTitle();
    void UpdateControls();
    [[nodiscard]] bool IsMemoryTypeAllowed(uint8_t code) const;
    int32_t UpdateLimits();

    /// ">>": the selected available tags; "<<"/"Delete" ask first.
    void AddSelectedTags();
    void DeleteSelectedTags();
    void MoveSelected(bool up);
    void SetTitles(std::string first, std::string second);
    /// A click on a column of the available tags.
    void SortAvailable(int column);
    /// Where the size changes are reported (the connection tab).
    void SetSizeTarget(wxWindow* target) { m_pSizeTarget = target; }
    [[nodiscard]] std::string GetTitleText() const { return m_strTitle; }
    [[nodiscard]] const std::vector<CTagList*>& AvailableTags() const { return m_available; }

    int32_t maxWords;

private:
    [[nodiscard]] const CTagList* FindTag(uint32_t tagId) const;
    [[nodiscard]] std::string UnitName() const;
    [[nodiscard]] bool IsDiscrete() const;
    void FillAvailableList();
    void FillMappedList();
    void WarnWhenTooLarge();
    [[nodiscard]] std::vector<long> SelectedRows(wxListCtrl* list) const;

    CEIP_BlockHelper* m_pHelper;
    CTagListArray* m_pTags;
    int m_nOwnerKind;
    std::vector<CTagList*> m_allowed;    ///< step 1 of refresh, before the filter
    std::vector<CTagList*> m_available;  ///< after the filter
    std::vector<size_t> m_rowEntries;    ///< mapped row -> entry index
    std::string m_strTitle;
    std::string m_strFirstTitle;
    std::string m_strSecondTitle;
    wxWindow* m_pSizeTarget = nullptr;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    wxPanel* m_pBlockGroup = nullptr;
    wxPanel* m_pListGroup = nullptr;
    CTagFilterComboBox* m_pFilter = nullptr;
    CAllTagsListCtrl* m_pAvailable = nullptr;
    CTagsListCtrl* m_pMapped = nullptr;
};

/// One assembly of a connection, with its data mapping view.
class CEIP_AssemblyDlg : public CEIP_AssemblyPage, public CEIP_BlockHelper {
public:
    static constexpr int kIdInstance = 1002, kIdInstanceHex = 1393, kIdPointLabel = 1392, kIdSize = 1001,
                         kIdRpi = 1000, kIdUnicast = 1012, kIdMulticast = 1013, kIdStatusHeader = 1161,
                         kIdClass = 1008, kIdPathInstance = 1039, kIdAttribute = 1009, kIdFrame = 1312,
                         kIdTypeGroup = 1390, kIdHeaderGroup = 1394, kIdRpiGroup = 1389, kIdPathGroup = 1391;

    CEIP_AssemblyDlg(int owner, CEIP_Assembly* assembly, CEIP_List<CEIP_Field> fields, CTagDialogUtilities* tags,
                     wxWindow* parent);
    ~CEIP_AssemblyDlg() override;

    void TransferData(CEIP_Assembly& record, int code) override;
    std::string Validate(wxWindow*& focus, std::set<uint8_t>* usedInstances) override;
    void StoreFields() override;
    CEIP_List<CEIP_Field> TakeFields() override { return std::move(m_fields); }
    [[nodiscard]] int CountMappedFields() const override;
    [[nodiscard]] int GetDataWords() const override;
    void SetSizeText(const std::string& text) override;
    void SetInstanceText(const std::string& text) override;
    void SetConnectionName(const std::string& name) override;
    void OnTabChecked(bool checked);

    [[nodiscard]] CEtherNetIPDataDlg* DataView() const { return m_pDataView; }

private:
    void OnInitDialog();
    [[nodiscard]] int32_t TextNumber(int id) const;
    void OnEditChanged();

    int m_nOwner;
    CEIP_List<CEIP_Field> m_fields;
    CTagDialogUtilities* m_pTagAccess;
    bool m_bLoading = false;
    CEtherNetIPDataDlg* m_pDataView = nullptr;
    std::string m_strConnectionName;
};

