#pragma once
// The tab of one connection in the EtherNet/IP device dialog: its status and
// control tags and, for an implicit connection, one assembly page per
// assembly in an inner tab control whose tabs carry enable check boxes.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "networks/EipConfiguration.h"
#include "networks/ui/EipTabCtrl.h"

/// What a connection tab needs of the page that edits one assembly.
class CEIP_AssemblyPage : public plat::ui::IdControls<wxPanel> {
public:
    /// Owner values: an I/O block of the adapter, a remote device's
    /// assembly, an assembly of the explicit-message page.
    enum Owner : int { kAdapterOwner = 0, kRemoteOwner = 1, kExplicitPageOwner = 2 };

    /// WM_EIP_GET_ASSEMBLY: the page into the record; WM_EIP_SET_ASSEMBLY: the record into the page.
    virtual void TransferData(CEIP_Assembly& record, int code) = 0;
    /// The first error, empty when valid; the set (may be null) collects the instances.
    virtual std::string Validate(wxWindow*& focus, std::set<uint8_t>* usedInstances) = 0;
    /// Rebuilds the page's field records from its data.
    virtual void StoreFields() = 0;
    /// The page's field records, handed over after StoreFields.
    virtual CEIP_List<CEIP_Field> TakeFields() = 0;
    /// Mapped tags of a tag list, 1 for a block.
    [[nodiscard]] virtual int CountMappedFields() const = 0;
    [[nodiscard]] virtual int GetDataWords() const = 0;
    virtual void SetSizeText(const std::string& text) = 0;
    virtual void SetInstanceText(const std::string& text) = 0;
    /// The first part of the data view's caption.
    virtual void SetConnectionName(const std::string& name) = 0;

    CEIP_Assembly* m_pAssembly = nullptr;
};

/// A copy of each field of the list.
[[nodiscard]] CEIP_List<CEIP_Field> EipCopyFields(const CEIP_List<CEIP_Field>& source);

/// The page of an assembly (owner, record, a copy of its field list, the
/// tag access object, the parent).
[[nodiscard]] CEIP_AssemblyPage* CreateEipAssemblyPage(int owner, CEIP_Assembly* assembly, CEIP_List<CEIP_Field> fields,
                                                       CTagDialogUtilities* tags, wxWindow* parent);

class CEIP_ConnectionDlg : public CEIP_TabDlgCommon {
public:
    static constexpr int kDialogId = 131;
    static constexpr int kIdDisableScan = 1029, kIdStatus = 1030, kIdExtStatus = 1038, kIdErrorStatus = 1037,
                         kIdClaimOwnership = 1031, kIdReadyOwnership = 1032, kIdStatusLabel = 1554,
                         kIdInputRun = 1161, kIdOutputRun = 1162, kIdStatusGroup = 1395, kIdErrorGroup = 1313,
                         kIdInstanceTable = 1396, kIdOwnershipGroup = 1397, kIdFrame = 1312;
    /// The instance edits of the collapsed table, for assembly tabs 0, 1 and 2.
    static constexpr int kIdTableInstances[3] = {1000, 1001, 1008};

    CEIP_ConnectionDlg(CEIP_Device* device, CEIP_Connection* connection, std::vector<CEIP_Assembly*> assemblies,
                       CEIP_Configuration* copy, CTagDialogUtilities* tags, CEIP_MFCTabCtrl* parent);

    [[nodiscard]] int GetKind() const override
    {
        return m_pConnection->IsExplicit() ? kExplicitConnection : kImplicitConnection;
    }
    int CountAssemblies(int& fieldCount) override;
    void CollectInstances(std::vector<uint8_t>& instances, bool onlyEnabled) override;
    std::string ValidateTab(wxWindow*& focus, std::set<uint8_t>& usedInstances) override;
    void ApplyTab() override;

    /// The device dialog forwards the summaries' requests; the kind byte of
    /// the record names the assembly.
    void OnAssemblyRequest(CEIP_Assembly& record, int message);
    void RefreshInstances();
    long OnDataSizeChanged();

    [[nodiscard]] CEIP_Connection* GetConnection() const { return m_pConnection; }
    [[nodiscard]] CEIP_MFCTabCtrl* AssemblyTabs() const { return m_pAssemblyTabs; }
    [[nodiscard]] CEIP_AssemblyPage* AssemblyPage(int index) const;
    [[nodiscard]] bool IsAdapter() const { return m_pDevice->side == CEIP_Device::kAdapterSide; }

protected:
    void LoadControls() override;

private:
    void OnMessage(CEipMessageEvent& event);

    CEIP_Connection* m_pConnection;
    std::vector<CEIP_Assembly*> m_assemblies;
    CEIP_Configuration* m_pCopy;
    CEIP_MFCTabCtrl* m_pAssemblyTabs = nullptr;
    bool m_bInSizeDisplay = false;
    bool m_bInInstanceEdit = false;
};
