/*
 * Extends the application fixture for the sheet tests: SetUp registers the string tables used by
 * the tag, circle-sheet and project attributes code, creates a project tag list, points
 * m_pAttributes at the program's attributes reset to their defaults and default names, and clears
 * the changed flag.
 */
#include "SheetTestFixture.h"

#include "app/Globals.h"
#include "app/project/ProjectLifecycle.h"
#include "app/sheets/CircleSheet.h"
#include "app/sheets/ProjectAttributesSheet.h"
#include "tags/TagComboResolve.h"
#include "tags/TagsStrings.h"
#include "tags/ui/TagUiStrings.h"

void SheetTest::SetUp()
{
    AppTest::SetUp();
    RegisterTagsStrings();
    RegisterTagUiStrings();
    RegisterCircleSheetStrings();
    RegisterProjectAttributesStrings();
    m_projectTags = std::make_unique<CProjectTagList>();
    g_nDefaultDataType = 5;
    m_pAttributes = &AppProjectAttributes();
    m_pAttributes->ResetToDefaults();
    m_pAttributes->SetDefaultNames();
    g_bProjectAttributesChanged = false;
}

void SheetTest::TearDown()
{
    // Clearing the tag-entry hook first drops any lambda that captured a finished test's locals by
    // reference.
    SetTagEntryDialog({});
    m_projectTags.reset();
    AppTest::TearDown();
}

CTagList* SheetTest::AddProjectTag(uint32_t id, const std::string& name, uint8_t dataType)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = id;
    tag->m_strName = name;
    tag->m_nDataType = dataType;
    tag->m_nIoType = TAG_IO_INTERNAL;
    return GetProjectTagList().Add(std::move(tag));
}
