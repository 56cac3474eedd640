#pragma once
// The tag copy dialog of Copy Screen: walks the tags the copied screens use
// one by one and maps each to a destination tag, an existing one of the same
// kind or one created here.

#include <memory>
#include <string>

#include "platform/ui/IdDialog.h"
#include "tags/TagCopy.h"

class CPlcDetailsList;
class wxListCtrl;

class CTagCopyDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 438;
    static constexpr int kIdList = 1000;
    static constexpr int kIdSrcName = 1864, kIdSrcAddress = 1865, kIdSrcType = 1866, kIdSrcAccess = 1867,
                         kIdSrcIoType = 1922, kIdSrcChars = 1868;
    static constexpr int kIdExpectedType = 1870, kIdExpectedAccess = 1871;
    static constexpr int kIdName = 1873, kIdAddress = 1002, kIdAddressCaption = 2041, kIdDestIoType = 1923,
                         kIdDestChars = 1872;
    static constexpr int kIdSrcPlc1 = 1876, kIdSrcPlc2 = 1881, kIdDestPlc1 = 1877, kIdDestPlc2 = 1882;
    static constexpr int kIdPlc1 = 1012, kIdPlc2 = 1013, kIdInternal = 1028, kIdExpression = 1972;
    static constexpr int kIdDefineExpression = 1967, kIdLoadNext = 1880;
    static constexpr int kIdPrevious = 1874, kIdNext = 1875, kIdUpdate = 1879, kIdProgress = 1878;
    /// Help is the system's 57670, beyond wx's id range: wxID_HELP here.
    static constexpr uint32_t kHelpContext = 10013;

    /// The dialog works on its own copy of the context; the caller takes it
    /// back after OK. Addresses are checked with the destination's drivers.
    CTagCopyDlg(const CTagCopyContext& context, int portOfPlc1Tags, int portOfPlc2Tags, bool hasPlc2,
                const CPlcDetailsList* sourceDrivers, const CPlcDetailsList* destinationDrivers,
                const std::string& destinationProjectPath, wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    void OnPrevious();
    void OnNext();
    /// "&Update"; false when refused.
    bool OnUpdate();
    /// A radio button: 0 PLC 1, 1 PLC 2, 2 internal, 3 expression.
    void OnTagType(int type);
    /// The name combo's selection or typed text.
    void OnNameChosen(bool fromSelection);
    /// A row made current (the list's selection).
    void ShowPair(size_t index);
    void OnOK() override;

    [[nodiscard]] const CTagCopyContext& GetContext() const { return m_model.GetContext(); }
    [[nodiscard]] CTagCopyModel& Model() { return m_model; }

private:
    void RefreshRow(size_t index);
    void ShowProgress();
    void ShowDestination(const CTagCopyDestinationView& view);
    void SetTagTypeButtons(int type, bool typeFixed);
    /// The address box, its caption and "Define Expression ..." for the type.
    void SetAddressBox(int type, bool enable);

    CTagCopyModel m_model;
    const CPlcDetailsList* m_pSourceDrivers = nullptr;
    const CPlcDetailsList* m_pDestinationDrivers = nullptr;
    bool m_bHasPlc2 = false;
    bool m_bShowing = false;
};
