#pragma once
// The two projects of the Copy Rungs tests, filled while each is open: the
// source's tags and main logic, the target's own tags, rung and empty
// subroutine; and readers of what a stored logic screen holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/project/tests/LifecycleTestWorld.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/InstructionKinds.h"
#include "tags/DataTypes.h"

namespace copy_test {

/// One element of a stored rung: its kind and the tag it names.
struct Element {
    int32_t kind;
    uint32_t tagId;
};
using Rung = std::vector<Element>;

inline void AddTag(uint32_t id, const std::string& name, const std::string& address)
{
    LifecycleTestWorld::AddProjectTag(id, name, UNSIGNED_INT_16, address);
}

/// Stores a logic screen of the open project with one row per rung, the
/// rungs labelled "R1", "R2", ...
inline void StoreScreen(int32_t kind, const std::string& name, const std::vector<Rung>& rungs)
{
    CLadderDoc doc;
    CLadderScreen& screen = doc.m_screen;
    screen.m_nScreenNumber = static_cast<uint8_t>(kind);
    screen.m_strName = name;
    for (size_t r = 0; r < rungs.size(); ++r) {
        // Far below the page: each rung goes after the last.
        ASSERT_NE(screen.InsertRung(-1000000, true, true), nullptr);
        const CRung& rung = *screen.m_rungs.back();
        const int32_t row = rung.m_nFirstRow + rung.m_nHeaderRowsShown;
        int32_t column = 1;
        for (const Element& e : rungs[r]) {
            std::unique_ptr<CDrawObjLad> element = CreateLadderElement(e.kind);
            ASSERT_NE(element, nullptr);
            static_cast<CLadDrawDiscElements&>(*element).m_nTagId = e.tagId;
            const plat::Point centre{-420 + 40 * (column - 1) + 20, 1000 - 40 * (row - 1) - 20};
            element->m_rect = LadderPlacementRect(centre, element->GetSize(), 840, 2000);
            element->m_nElementNumber = static_cast<uint32_t>(doc.NextElementId());
            ASSERT_NE(doc.AddElement(std::move(element)), nullptr);
            column += 4;
        }
        screen.m_rungs.back()->m_strLabel = "R" + std::to_string(r + 1);
    }
    ASSERT_TRUE(screen.Save({}));
}

/// The open project's stored screen of the kind; null when it has none.
inline std::unique_ptr<CLadderScreen> Stored(int32_t kind)
{
    auto screen = std::make_unique<CLadderScreen>();
    screen->m_nScreenNumber = static_cast<uint8_t>(kind);
    return screen->Load({}, nullptr) ? std::move(screen) : nullptr;
}

/// "number@first row: tag IDs" of every rung.
inline std::vector<std::string> RungContents(const CLadderScreen& screen)
{
    std::vector<std::string> rungs;
    for (const auto& rung : screen.m_rungs) {
        std::string text = std::to_string(rung->m_nRungNumber) + "@" + std::to_string(rung->m_nFirstRow) + ":";
        for (const auto& row : rung->m_rows)
            for (const auto& e : row->Elements())
                if (const auto* disc = dynamic_cast<const CLadDrawDiscElements*>(e.get()))
                    text += " " + std::to_string(disc->m_nTagId);
        rungs.push_back(text);
    }
    return rungs;
}

/// The names of the tags a rung's contacts and coils name ("?" for none).
inline std::vector<std::string> RungTagNames(const CRung& rung)
{
    std::vector<std::string> names;
    for (const auto& row : rung.m_rows)
        for (const auto& e : row->Elements())
            if (const auto* disc = dynamic_cast<const CLadDrawDiscElements*>(e.get())) {
                const CTagList* tag = GetProjectTagList().FindById(disc->m_nTagId);
                names.push_back(tag != nullptr ? tag->m_strName : "?");
            }
    return names;
}

/// The source: tags START 1, MOTOR 2, SHARED 3, CLASH 4 and main logic with
/// three rungs, the last naming tag 99, which the project does not have.
inline void FillSource()
{
    AddTag(1, "START", "R1");
    AddTag(2, "MOTOR", "R2");
    AddTag(3, "SHARED", "R3");
    AddTag(4, "CLASH", "R4");
    StoreScreen(SCREEN_MAIN_LOGIC, "",
                {{{LAD_KIND_NO_CONTACT, 1}, {LAD_KIND_NO_COIL, 2}},
                 {{LAD_KIND_NO_CONTACT, 3}, {LAD_KIND_NO_COIL, 4}},
                 {{LAD_KIND_NC_CONTACT, 99}}});
}

/// The target: SHARED as in the source (ID 7), CLASH at another address
/// (ID 8), main logic with one rung, an empty subroutine 3 "Filler".
inline void FillTarget()
{
    AddTag(7, "SHARED", "R3");
    AddTag(8, "CLASH", "R40");
    StoreScreen(SCREEN_MAIN_LOGIC, "", {{{LAD_KIND_NO_CONTACT, 7}}});
    ASSERT_EQ(LadderLogic().AddNewSubroutine("Filler", false), 3);
}

}  // namespace copy_test
