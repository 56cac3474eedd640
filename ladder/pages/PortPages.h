#pragma once
// The serial port instruction pages: Open Port (the port's line settings,
// the protocol, the Modbus slave ID and the character sequences; for Close
// Port only the port), Send to Port / Receive from Port (the string, control
// and character count tags, the start and end characters, the port) and the
// port choice the port and Modbus master pages share.

#include <array>
#include <cstdint>
#include <string>

#include "ladder/elements/PortElements.h"

#include "ladder/pages/LadInstructionPage.h"


/// "Primary Port ( COM 1 )" (item data 1) and "Secondary Port ( COM 2 )"
/// (item data 0), in this order.
wxWindow* AddLadderPortChoice(wxWindow* page, int id);
/// Selects COM 1 for a non-zero port byte, else COM 2.
void SelectLadderPortChoice(wxWindow* choice, uint8_t port);
/// The item data of the selected entry; COM 1 when none is selected.
[[nodiscard]] uint8_t GetLadderPortChoice(wxWindow* choice);

class CLadSendRecvPortPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 584;
    static constexpr int kIdDescription = 5100;
    static constexpr int kIdStringLabel = 5101;
    static constexpr int kIdStringTag = 5102;
    static constexpr int kIdControlLabel = 5103;
    static constexpr int kIdControlTag = 5104;
    static constexpr int kIdCountLabel = 5105;
    static constexpr int kIdCountTag = 5106;
    static constexpr int kIdMaxChars = 5107;
    static constexpr int kIdStartChar = 5108;
    static constexpr int kIdEndChar = 5109;
    static constexpr int kIdPort = 5110;

    explicit CLadSendRecvPortPage(wxWindow* book);

    bool OnApply() override;

protected:
    void InitPage() override;

private:
    [[nodiscard]] CLadDrawSendRecPort* Element() const;

    CTagControl* m_pTagControl = nullptr;
};

/// Whether the Open Port page shows and reads character sequences as HEX
/// (else as the characters); HEX when the program starts, and as the last
/// OK of the page left it.
extern bool g_bOpenPortSequenceHex;

/// A sequence as the page shows it: its characters joined by ",", each as
/// two lower-case hexadecimal digits or as the character itself.
[[nodiscard]] std::string FormatPortSequence(const CLadCharSequence& sequence, bool hex);

class CLadOpenPortPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 573;
    static constexpr int kIdPortLabel = 5300;
    static constexpr int kIdPort = 5301;
    static constexpr int kIdIntro = 5302;
    static constexpr int kIdUsage = 5303;
    /// Label and combo pairs from kIdComboFirst: baud rate, stop bits,
    /// parity, data bits, mode, control RTS, require CTS, protocol.
    static constexpr int kIdComboFirst = 5304;
    static constexpr int kComboCount = 8;
    [[nodiscard]] static int ComboId(int index) { return kIdComboFirst + 2 * index + 1; }
    static constexpr int kComboBaud = 0, kComboStopBits = 1, kComboParity = 2, kComboDataBits = 3, kComboMode = 4,
                         kComboRts = 5, kComboCts = 6, kComboProtocol = 7;
    static constexpr int kIdSlaveLabel = 5320;
    static constexpr int kIdSlaveId = 5321;
    static constexpr int kIdFormatGroup = 5322;
    static constexpr int kIdHex = 5323;
    static constexpr int kIdAscii = 5324;
    static constexpr int kIdSendGroup = 5325;
    /// Label and edit pairs from kIdSequenceFirst: start, end, receive start, receive end.
    static constexpr int kIdSequenceFirst = 5326;
    [[nodiscard]] static int SequenceId(size_t index) { return kIdSequenceFirst + 2 * static_cast<int>(index) + 1; }
    static constexpr int kIdReceiveSame = 5334;
    static constexpr int kIdNote = 5335;

    explicit CLadOpenPortPage(wxWindow* book);

    /// A Close Port element shows only the port choice, in a small sheet.
    void SetRequest(const CLadderSheetRequest& request) override;
    bool OnApply() override;

    void OnFormatClicked(bool hex);
    void OnProtocolSelected();
    void OnReceiveSameClicked();

protected:
    void InitPage() override;

private:
    /// Reads a sequence edit in the format; false after its message.
    bool ReadSequence(size_t index, bool hex, CLadCharSequence& sequence);
    /// Reads the send pair and, unless the receive pair follows it, the
    /// receive pair into the page's sequences; false at the first failure.
    bool ReadSequences(bool hex, std::array<CLadCharSequence, 4>& sequences);
    void ShowSequences();
    void ApplyProtocolRule();
    void ApplyReceiveSameRule();
    void ShrinkToPortChoice();
    [[nodiscard]] bool ReceiveSame() const;

    bool m_bHex = true;
    /// Start, end, receive start, receive end, as last read or loaded: the
    /// element gets them only from an OK that passes.
    std::array<CLadCharSequence, 4> m_sequences{};
};
