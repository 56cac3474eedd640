#pragma once
// The base of every tag access object: member tags, automatic addresses, IO
// module tags, system tags, the address entry plug-in and the tag merge build
// on it. The hooks below are what the tag access asks of those parts; until
// they are built, the answers are the neutral ones.

#include <cstdint>
#include <string>

class CTagDialogUtilities;
class CTagList;

class CTagAutoUtil {
public:
    explicit CTagAutoUtil(CTagDialogUtilities* owner) : m_pOwner(owner) {}
    virtual ~CTagAutoUtil() = default;
    CTagAutoUtil(const CTagAutoUtil&) = delete;
    CTagAutoUtil& operator=(const CTagAutoUtil&) = delete;

    [[nodiscard]] CTagDialogUtilities* GetOwner() const { return m_pOwner; }

    /// The address the automatic rules give a new tag of that name and
    /// operand kind; false when they give none.
    virtual bool ResolveNewTagAddress(const std::string& name, int operandKind, std::string& address) { return false; }
    /// 0 for a tag that is no member tag; 3 for members that tag combos never offer.
    [[nodiscard]] virtual int GetMemberKindOfTag(const CTagList& tag) const { return 0; }

private:
    CTagDialogUtilities* m_pOwner;
};
