#pragma once
// The drum pages: the general page (drum type, time base, preset step, the
// four control tags, the count and output pattern of every step), the
// outputs page (the tag of every output bit) and the events page (the event
// tag of every step), which the general page adds to the sheet while the
// drum is timed with events.

#include "ladder/pages/LadInstructionPage.h"

class CLadDrawDrumElement;
class CLadDrumEventsPage;
namespace plat::ui {
class CCheckBoxGroupCtrl;
}

class CLadDrumGeneralPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 719;
    static constexpr int kIdTimedOnly = 2700;
    static constexpr int kIdTimedWithEvent = 2701;
    static constexpr int kIdTimeBaseFirst = 2702;  ///< "1 MSec" to "1 Sec"
    static constexpr int kIdPresetStep = 2706;
    static constexpr int kIdReset = 2707;
    static constexpr int kIdJog = 2708;
    static constexpr int kIdCurrentStep = 2709;
    static constexpr int kIdCurrentCount = 2710;
    static constexpr int kIdCountFirst = 2720;  ///< 16 count edits, step 0 first
    static constexpr int kIdStripFirst = 2740;  ///< 16 output strips
    static constexpr int kIdStepLabelFirst = 2760;

    explicit CLadDrumGeneralPage(wxWindow* book);

    void SetRequest(const CLadderSheetRequest& request) override;
    bool OnApply() override;

    void OnDrumType(uint8_t type);
    void OnTimeBase(int index);
    /// The strip of a step (box 0 at the left is output bit 16).
    [[nodiscard]] plat::ui::CCheckBoxGroupCtrl* Strip(size_t step) const;
    [[nodiscard]] CLadDrumEventsPage* EventsPage() const { return m_pEventsPage; }

protected:
    void InitPage() override;

private:
    [[nodiscard]] CLadDrawDrumElement* Element() const;
    /// Steps 10 to 15 follow the drum type; the events page comes and goes with it.
    void ApplyDrumType();
    void WriteStepsToElement();

    CLadderSheetRequest m_request;
    CLadDrumEventsPage* m_pEventsPage = nullptr;  // a page of the sheet while it is there
};

/// Sixteen tag combos, one tag control each, bound to an array of the drum.
class CLadDrumTagsPage : public CLadInstructionPage {
public:
    CLadDrumTagsPage(wxWindow* book, int dialogId, std::string title, int firstComboId, const char* heading,
                     size_t boundRows);

protected:
    /// The element's tag array the rows edit, their operand kind and display name format.
    void BindRows(uint32_t* tagIds, int operandKind, const char* nameFormat);

    int m_nFirstComboId;
    size_t m_nBoundRows;
};

class CLadDrumOutputsPage : public CLadDrumTagsPage {
public:
    static constexpr int kDialogId = 720;
    static constexpr int kIdOutputFirst = 2800;
    explicit CLadDrumOutputsPage(wxWindow* book);

protected:
    void InitPage() override;
};

class CLadDrumEventsPage : public CLadDrumTagsPage {
public:
    static constexpr int kDialogId = 721;
    static constexpr int kIdEventFirst = 2820;
    explicit CLadDrumEventsPage(wxWindow* book);

protected:
    void InitPage() override;
};
