#pragma once
// The move bit page (register bits to discretes and back) and the move
// table of constants page, whose table is bounded by its capacity.

#include <array>

#include "ladder/pages/LadInstructionPage.h"

class CLadMoveBitPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 761;
    static constexpr int kIdRegisterToDiscretes = 3400;
    static constexpr int kIdDiscretesToRegister = 3401;
    static constexpr int kIdSourceGroup = 3402;
    static constexpr int kIdDestinationGroup = 3403;
    /// Register source, discrete source, register destination, discrete destination.
    static constexpr int kIdComboFirst = 3404;
    static constexpr int kIdNumberOfBits = 3408;
    static constexpr int kIdStartBitRegister = 3409;  ///< mode 0, in the source group
    static constexpr int kIdStartBitDiscrete = 3410;  ///< mode 1, in the destination group
    static constexpr int kIdEndAddressDestination = 3411;
    static constexpr int kIdEndAddressSource = 3412;
    static constexpr int kIdText1 = 3413;
    static constexpr int kIdText2 = 3414;

    explicit CLadMoveBitPage(wxWindow* book);

    bool OnApply() override;
    void OnMode(uint8_t mode);
    void UpdateEndAddress();
    /// The end address text of a discrete address for a run of bits; the
    /// address itself without a letter prefix.
    [[nodiscard]] static std::string EndAddressText(const std::string& address, int bits);

    std::array<uint32_t, 4> m_tagIds{};

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override { UpdateEndAddress(); }

private:
    [[nodiscard]] int StartBitCombo() const;
    CTagControl* m_pTagControl = nullptr;
};

class CLadMoveConstantDataPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 543;
    static constexpr int kIdConstants = 3420;
    static constexpr int kIdBaseCaption = 3421;
    static constexpr int kIdDestination = 3422;
    static constexpr int kIdDataType = 3423;
    static constexpr int kIdFormat = 3424;

    explicit CLadMoveConstantDataPage(wxWindow* book);
    bool OnApply() override;
    /// The lines of the constants text, each at most 100 characters (broken after a blank where it can).
    [[nodiscard]] static std::vector<std::string> SplitConstantLines(const std::string& text);

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    CTagControl* m_pTagControl = nullptr;
};

class CLadStringBlockPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 525;
    static constexpr int kIdDescription = 3430;
    static constexpr int kIdFirstGroup = 3431;
    static constexpr int kIdFirst = 3432;
    static constexpr int kIdSecondGroup = 3433;
    static constexpr int kIdSecond = 3434;
    static constexpr int kIdNote = 3435;
    static constexpr int kIdCountLabel = 3436;
    static constexpr int kIdCount = 3437;
    static constexpr int kIdDataTypeLabel = 3438;
    static constexpr int kIdDataType = 3439;
    static constexpr int kIdFormatLabel = 3440;
    static constexpr int kIdFormat = 3441;
    static constexpr int kMaxBlockCount = 128;

    explicit CLadStringBlockPage(wxWindow* book);
    bool OnApply() override;

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    CTagControl* m_pTagControl = nullptr;
};
