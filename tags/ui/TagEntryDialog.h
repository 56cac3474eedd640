#pragma once
// The modal Tag Entry dialog of a tag combo: the address, data type, length
// and initial value of one tag, checked by the shared tag entry rules
// (tag_entry::ValidateTagAddress and the count and initial value rules).
// The caller creates or changes the tag from its results.
//
// It lives in a namespace of its own: the tag combos' entry service type
// (TagComboResolve.h) carries the plain name.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/IdDialog.h"
#include "tags/ExpressionToken.h"
#include "tags/TagDetailsEntry.h"
#include "tags/TagList.h"

class CPlcAddressUI;
class CTagDialogUtilities;

namespace tags_ui {

class CTagEntryDialog : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 169;
    static constexpr int kIdName = 1342, kIdAddress = 1312, kIdAddressLabel = 1973, kIdFrame = 4123;
    static constexpr int kIdSuggestion = 1004, kIdExpected = 1589, kIdDataType = 1335, kIdCharCount = 1008;
    static constexpr int kIdSpin = 1014, kIdInitialCheck = 1897, kIdInitialValue = 1000;
    static constexpr int kIdPlc1 = 1012, kIdPlc2 = 1013, kIdInternal = 1028, kIdExpression = 1972;
    static constexpr int kIdRetentive = 1895, kIdDefineExpression = 1967;
    static constexpr uint32_t kHelpContext = 16216;

    explicit CTagEntryDialog(wxWindow* parent = nullptr);
    ~CTagEntryDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnDataTypeChange();
    void OnInitialValueCheck();

    // in
    int m_nOperandKind = 1;
    std::string m_strTagName;
    CTagDialogUtilities* m_pTagAccess = nullptr;
    const CTagList* m_pExistingTag = nullptr;
    bool m_bReadOnlyView = false;
    bool m_bPreset = false;
    // in/out
    std::string m_strAddress;
    /// A value passed through, the data type, the access code and a preset mode.
    std::array<int32_t, 4> m_nPresetValues{2, 0, 0, 0};
    CExpressionTokenList m_expressionTokens;
    std::string m_strExpression;
    uint32_t m_nBaseTagId = 0;
    bool m_bExpressionAccess = false;
    int32_t m_nRadio = -1;
    // out
    bool m_bRetentive = false;
    bool m_bHasInitialValue = false;
    CTagList m_workingTag;
    std::array<uint8_t, kAddressByteCount> m_parsedAddress{};
    bool m_bParsedAddress = false;
    int32_t m_nIoType = TAG_IO_PLC1;

private:
    void RefreshEnabling();

    std::unique_ptr<CPlcAddressUI> m_pAddressUI;
};

}  // namespace tags_ui

/// Installs the Tag Entry dialog for changing an existing tag from a tag
/// combo; new names keep the entry dialog installed before.
void InstallTagEntryDialog();
