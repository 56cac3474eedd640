#pragma once
// The serial port instruction pages: Send to Port / Receive from Port (the
// string, control and character count tags, the start and end characters,
// the port) and the port choice the port, Modbus master and marquee pages
// share.

#include <cstdint>

#include "ladder/pages/LadInstructionPage.h"

class CLadDrawSendRecPort;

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
