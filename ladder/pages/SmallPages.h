/*
 * Declares the dialog pages for the find min max, flasher, number format conversion, conversion
 * and for loop instructions, each derived from CLadInstructionPage. Each page gets its dialog id
 * and its control ids as constexpr constants, builds its controls in InitPage and checks and
 * stores them in OnApply. All but the for loop page also react to tag changes through
 * OnTagChanged. The find min max and flasher pages hold a tag combo set and a member list view
 * that they own, and a RefreshReserved step for their reserved tag.
 */
#pragma once
// Four small instruction pages: find min max and flasher (each with the
// reserved tags after its base tag), number format conversion and the for
// loop.

#include <memory>

#include "ladder/pages/LadInstructionPage.h"

class CLadFindMinMaxPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 855;
    static constexpr int kIdInput = 3300;
    static constexpr int kIdMinimum = 3301;
    static constexpr int kIdMaximum = 3302;
    static constexpr int kIdReset = 3303;
    static constexpr int kIdReserved = 3304;

    explicit CLadFindMinMaxPage(wxWindow* book);
    bool OnSetActive() override;
    bool OnApply() override;

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    bool RefreshReserved();
    // Non-owning pointer to the page's tag control; it stays null until something assigns it.
    CTagControl* m_pTagControl = nullptr;
    // Owned by the page and released with it.
    std::unique_ptr<CLadTagComboSet> m_pComboSet;
    std::unique_ptr<CLadMemberListView> m_pListView;
};

class CLadFlasherPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 858;
    // The rate tag and its four companions take 3310 through 3315, so the time base follows at
    // 3316.
    static constexpr int kIdRateTag = 3310;  ///< then "Constant", combo, edit, caption
    static constexpr int kIdTimeBase = 3316;
    static constexpr int kIdBase = 3317;
    static constexpr int kIdOutput = 3318;
    static constexpr int kIdReserved = 3319;

    explicit CLadFlasherPage(wxWindow* book);
    bool OnSetActive() override;
    bool OnApply() override;
    // Public, so code outside the page can rerun the rate rule.
    void ApplyRateRule();

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    bool RefreshReserved();
    CTagControl* m_pTagControl = nullptr;
    std::unique_ptr<CLadTagComboSet> m_pComboSet;
    std::unique_ptr<CLadMemberListView> m_pListView;
};

class CLadFormatConversionPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 759;
    /// "Binary to Gray Code", "Gray Code to Binary", "Binary to BCD", "BCD to Binary": codes 0 to 3.
    static constexpr int kIdConversionFirst = 3320;
    // The four conversion choices take 3320 through 3323, so the source control follows the last
    // of them.
    static constexpr int kIdFrom = 3324;
    static constexpr int kIdTo = 3325;

    explicit CLadFormatConversionPage(wxWindow* book);
    bool OnApply() override;

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    CTagControl* m_pTagControl = nullptr;
};

class CLadConversionPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 578;
    static constexpr int kIdSource = 3340;
    static constexpr int kIdResult = 3341;
    static constexpr int kIdFloatGroup = 3342;
    static constexpr int kIdRound = 3343;
    static constexpr int kIdTruncate = 3344;
    static constexpr int kIdAsciiGroup = 3345;
    static constexpr int kIdDigitsLabel = 3346;
    static constexpr int kIdDigits = 3347;
    static constexpr int kIdDecimalLabel = 3348;
    static constexpr int kIdDecimal = 3349;
    static constexpr int kIdJustifyLabel = 3350;
    static constexpr int kIdJustify = 3351;

    explicit CLadConversionPage(wxWindow* book);
    bool OnApply() override;
    bool OnKillActive() override;
    // Public, so the option rule can also be run from outside the page.
    void ApplyOptionRule();

protected:
    void InitPage() override;
    // Ignores which control and index changed and reruns the whole option rule after every tag
    // change.
    void OnTagChanged(CTagControl&, int) override { ApplyOptionRule(); }

private:
    CTagControl* m_pTagControl = nullptr;
};

class CLadForPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 102;
    static constexpr int kIdTag = 3330;
    static constexpr int kIdConstant = 3331;
    static constexpr int kIdCombo = 3332;
    static constexpr int kIdEdit = 3333;

    explicit CLadForPage(wxWindow* book);
    bool OnApply() override;
    bool OnKillActive() override;
    // Public handler for the source choice; the page has no OnTagChanged of its own.
    void OnSourceClicked();

protected:
    void InitPage() override;

private:
    CTagControl* m_pTagControl = nullptr;
};
