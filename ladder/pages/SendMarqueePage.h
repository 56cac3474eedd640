#pragma once
// The send-to-marquee page: the message number's source (a tag or a
// constant), its mask and offset, what to do when no message has the
// number, the status tag, the port (serial RS422 or Ethernet with the
// marquee's IP address) and the button that opens the ladder message
// database. Source, port and unmatched action go into the element as the
// user changes them; the rest is stored by OK.

#include "ladder/pages/LadInstructionPage.h"

class CLadDrawSendMarqueeElements;

class CLadSendMarqueeGeneralPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 730;
    static constexpr int kIdSourceTagRadio = 7300;
    static constexpr int kIdConstantRadio = 7301;
    static constexpr int kIdSourceTag = 7302;
    static constexpr int kIdConstant = 7303;
    static constexpr int kIdUseMask = 7304;
    static constexpr int kIdMask = 7305;
    static constexpr int kIdOffset = 7306;
    static constexpr int kIdSendDefault = 7307;
    static constexpr int kIdSendBlank = 7308;
    static constexpr int kIdDoNothing = 7309;
    static constexpr int kIdStatusTag = 7310;
    static constexpr int kIdPort = 7311;
    static constexpr int kIdIpLabel = 7312;
    static constexpr int kIdIp = 7313;
    static constexpr int kIdSerialNote = 7314;
    static constexpr int kIdDatabase = 7315;
    static constexpr int kIdStatusTagName = 7316;

    explicit CLadSendMarqueeGeneralPage(wxWindow* book);

    bool OnApply() override;

    void OnSourceClicked(bool tag);
    void OnPortSelected();
    void OnUseMaskClicked();
    void OnEditDatabase();
    /// The mask check; false (with the message) for a bad mask text.
    bool StoreMask();

protected:
    void InitPage() override;

private:
    [[nodiscard]] CLadDrawSendMarqueeElements* Element() const;
    /// The source's data type: the source tag's for a tag source, else the constant's.
    [[nodiscard]] int SourceDataType() const;
    void ApplyPortRule();
    void EnableSourceControls();

    CTagControl* m_pTagControl = nullptr;
};
