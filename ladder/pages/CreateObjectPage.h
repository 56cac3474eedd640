#pragma once
// The contact and coil page and the "Create Object" page that instruction
// sheets add after their own page when the element names operands a screen
// object can be created for.

#include "ladder/pages/LadInstructionPage.h"

class CLadSelectObjPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 512;
    static constexpr int kIdCreate = 2600;
    static constexpr int kIdOperand = 2601;
    static constexpr int kIdObjectType = 2602;
    static constexpr int kIdTargetScreen = 2603;

    explicit CLadSelectObjPage(wxWindow* book);

    bool OnApply() override;
    /// Writes the controls' choice into the element's request.
    void StoreRequest();

protected:
    void InitPage() override;
};

/// Adds the "Create Object" page when the request's element offers operands for it.
void AddCreateObjectPage(CCircleSheet& sheet, const CLadderSheetRequest& request);

class CLadderDisPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 511;
    static constexpr int kIdLabel = 2545;
    static constexpr int kIdTagCombo = 2044;
    static constexpr int kIdAddressLabel = 1974;
    static constexpr int kIdAddress = 1672;

    explicit CLadderDisPage(wxWindow* book);

    void SetRequest(const CLadderSheetRequest& request) override;
    bool OnApply() override;
    [[nodiscard]] uint32_t GetOperandTagId(int operandIndex) const override { return *m_pTagId; }

    /// The tag ID being edited: the sheet's copy of the element's.
    uint32_t* m_pTagId = &m_nOwnTagId;

protected:
    void InitPage() override;

private:
    uint32_t m_nOwnTagId = 0;
    CTagControl* m_pTagControl = nullptr;
};
