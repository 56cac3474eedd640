#pragma once
// Writes one new value into one tag of the PLC, on a connection the caller
// lends (the Monitor Tags dialog's own).

#include <string>

#include "platform/ui/IdDialog.h"

class CCommInterface;
class CTagList;

class CWriteTagValueDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 422;
    static constexpr int kIdName = 1836;
    static constexpr int kIdAddress = 1648;
    static constexpr int kIdDataType = 1837;
    static constexpr int kIdOldValue = 1838;
    static constexpr int kIdFormat = 1839;
    static constexpr int kIdNewValue = 1693;
    static constexpr int kIdOn = 2075;
    static constexpr int kIdOff = 1005;
    static constexpr int kIdSend = 1;
    static constexpr int kIdForceOn = 2076;
    static constexpr int kIdForceOff = 1007;
    static constexpr int kIdRelease = 1006;
    static constexpr int kIdHelp = 9;
    static constexpr size_t kMaxNewValueLength = 40;

    explicit CWriteTagValueDlg(wxWindow* parent);

    void SetTag(CTagList* tag) { m_pTag = tag; }
    void SetComm(CCommInterface* comm) { m_pComm = comm; }
    void SetOldValue(std::string text) { m_strOldValue = std::move(text); }

    bool OnInitDialog() override;
    /// "&Send New Value": checks the text, writes it and closes with IDOK;
    /// a refused text keeps the dialog open with the focus in the edit box.
    void OnOK() override;
    /// "ON" / "OFF": "1" or "0" into the edit box, then sent.
    void OnOnOff(bool on);
    [[nodiscard]] uint32_t GetDisplayFormat() const { return m_nDisplayFormat; }

private:
    void OnFormatChanged();

    CTagList* m_pTag = nullptr;
    std::string m_strOldValue;
    uint32_t m_nDisplayFormat = 1;
    CCommInterface* m_pComm = nullptr;
    std::string m_strNewValue;
};
