#pragma once
// The program-wide default attributes of new screen objects: what an
// object's SaveAsDefaults stored, which groups it stored (the mask) and the
// kind of the object it came from, so that ApplyDefaults of an object of the
// same kind takes them over.

#include <cstdint>

#include "screens/model/SubRecords.h"

class CObjectAttribs {
public:
    // Mask bits of the stored attribute groups.
    static constexpr uint32_t kFrame = 0x80000000;
    static constexpr uint32_t kTextStyle1 = 0x40000000;
    static constexpr uint32_t kTextStyle2 = 0x20000000;
    static constexpr uint32_t kKindPart1 = 0x10000000;  ///< the kind's further parts
    static constexpr uint32_t kKindPart2 = 0x08000000;
    static constexpr uint32_t kTitleLabel = 0x00100000;

    /// Marks the attributes as stored from an object of the kind.
    void SetSource(int32_t kind, uint32_t mask)
    {
        m_nSourceKind = kind;
        m_nMask = mask;
    }
    [[nodiscard]] bool HasSource() const { return m_nSourceKind != 0; }
    /// Whether an object of the kind may take the stored attributes.
    [[nodiscard]] bool IsFromKind(int32_t kind) const { return HasSource() && m_nSourceKind == kind; }

    // The source is remembered by kind only: the object itself may be gone
    // by the time another object asks.
    int32_t m_nSourceKind = 0;
    uint32_t m_nMask = 0;
    int32_t m_bLabelShown = 0;
    FrameStyle m_labelFrame;
    TextStyle m_labelTextStyle;
    uint8_t m_nLabelReservedByte = 1;
    plat::Color m_crLabelReserved1 = 0;
    plat::Color m_crLabelReserved2 = 0xF0F0F0;
    int32_t m_nLabelPosition = 1;
    FrameStyle m_frame;
    TextStyle m_textStyle1;
    TextStyle m_textStyle2;
    MultiLangText m_text1;
    MultiLangText m_text2;
    int32_t m_nExtra1 = 0;
    int32_t m_nExtra2 = 0;
};

/// The one store.
[[nodiscard]] CObjectAttribs& ObjectAttribs();
