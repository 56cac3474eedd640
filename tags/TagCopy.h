#pragma once
// The tag copy of the Copy Screen command: every tag the copied screens use
// is mapped to a tag of the destination project, an existing one of the same
// kind or one created here. The tag copy dialog drives this model pair by pair.

#include <cstdint>
#include <string>
#include <vector>

#include "tags/TagDialogUtilities.h"

class CPlcDetailsList;

/// One source tag the copied screens use.
struct CTagPair {
    uint32_t nSourceTagId = 0;
    uint32_t nDestinationTagId = 0;  ///< 0 while not mapped
    /// Two fields "%02d%s": the source name, then the destination name.
    std::string strNames;

    [[nodiscard]] static std::string MakeNames(const std::string& source, const std::string& destination);
    [[nodiscard]] std::string GetSourceName() const;
    [[nodiscard]] std::string GetDestinationName() const;
    /// Rewrites the second field.
    void SetDestinationName(const std::string& name);
};

/// What the Copy Screen command hands over and takes back.
struct CTagCopyContext {
    CTagCopyContext() = default;
    CTagCopyContext(const CTagCopyContext& other);
    CTagCopyContext& operator=(const CTagCopyContext& other);

    std::vector<CTagPair> pairs;
    CTagListArray sourceTags;
    CTagListArray destinationTags;
};

/// Destination types of the radio buttons.
enum TAG_COPY_TYPE : int { TAG_COPY_PLC1 = 0, TAG_COPY_PLC2 = 1, TAG_COPY_INTERNAL = 2, TAG_COPY_EXPRESSION = 3 };

/// The destination side as the dialog shows it.
struct CTagCopyDestinationView {
    std::string strAddress;  ///< the address box (the expression text for expression tags)
    std::string strIoType;   ///< "PLC1", "PLC2", "INTERNAL", "EXPRESSION"
    int nType = TAG_COPY_PLC1;
    bool bTypeFixed = false;
};

/// A tag's fields as the source side shows them.
struct CTagCopySourceView {
    std::string strName;
    std::string strAddress;
    std::string strCharCount;  ///< only for a string tag with a tag ID
    std::string strIoType;     ///< the IO type number, or "Internal" without an address
};

class CTagCopyModel {
public:
    /// Copies the context and maps every pair whose source tag has an equal
    /// tag in the destination (name, access, type, address, IO type through the ports).
    CTagCopyModel(const CTagCopyContext& context, int portOfPlc1Tags, int portOfPlc2Tags, bool hasPlc2,
                  const CPlcDetailsList* destinationDrivers, std::string destinationProjectPath);

    [[nodiscard]] const CTagCopyContext& GetContext() const { return m_context; }
    [[nodiscard]] size_t GetPairCount() const { return m_context.pairs.size(); }
    [[nodiscard]] size_t GetDoneCount() const { return m_nDoneCount; }
    /// 1-based.
    [[nodiscard]] size_t GetCurrentIndex() const { return m_nCurrent + 1; }
    [[nodiscard]] bool IsOkEnabled() const { return m_nDoneCount == m_context.pairs.size(); }
    [[nodiscard]] bool CanGoPrevious() const { return m_nCurrent > 0; }
    [[nodiscard]] bool CanGoNext() const { return m_nCurrent + 1 < m_context.pairs.size(); }
    [[nodiscard]] static CTagCopySourceView DescribeSource(const CTagList& tag);
    /// "Copying Tags : i of n" and "Completed Tags : done of n".
    [[nodiscard]] std::string GetCaption() const;
    [[nodiscard]] std::string GetProgressText() const;

    /// Makes the pair (0-based) current: its template, candidates and the
    /// name the combo box shows (selected when it is one of the candidates).
    void ShowCurrent(size_t index);
    [[nodiscard]] const CTagList& GetTemplate() const { return m_template; }
    [[nodiscard]] const std::vector<CTagList*>& GetCandidates() const { return m_candidates; }
    [[nodiscard]] const std::string& GetComboText() const { return m_strComboText; }
    [[nodiscard]] int GetComboSelection() const { return m_nComboSelection; }

    /// The destination side for a chosen name.
    CTagCopyDestinationView ChooseName(const std::string& name);
    /// A radio button: the current type; internal and expression also set the template's IO type.
    void SetCurrentType(int type);
    [[nodiscard]] int GetCurrentType() const { return m_nCurrentType; }
    /// Applies the current type and the address text to the tag; false (after its message) when refused.
    bool ValidateDestination(CTagList& tag, const std::string& addressText);
    /// Maps the current pair to the named candidate or to a new tag; false when refused.
    bool UpdateCurrent(const std::string& name, const std::string& addressText);
    void ApplyMapping(CTagList* tag, bool add);
    /// OK: expression tags that refer to a source name refer to the destination name.
    void ApplyExpressionRenames();

private:
    CTagCopyDestinationView ShowDestination(CTagList& tag, bool typeFixed);
    [[nodiscard]] int MapPort(int32_t ioType) const;
    [[nodiscard]] CTagList* FindCandidate(const std::string& name) const;

    CTagCopyContext m_context;
    int m_nPortOfPlc1 = 1;
    int m_nPortOfPlc2 = 2;
    bool m_bHasPlc2 = false;
    int m_nCurrentType = TAG_COPY_PLC1;
    size_t m_nCurrent = 0;
    size_t m_nDoneCount = 0;
    uint32_t m_nHighestStartingId = 0;
    bool m_bStartingIdTaken = false;
    CTagList m_template;
    std::vector<CTagList*> m_candidates;
    std::string m_strComboText;
    int m_nComboSelection = -1;
    CTagDialogUtilities m_access;  ///< checks addresses with the destination's drivers
};
