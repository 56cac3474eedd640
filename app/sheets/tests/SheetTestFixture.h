#pragma once
// The application test environment with a project tag list, the sheets'
// texts and an installed project attributes object.

#include <memory>
#include <string>

#include "../../tests/AppTestFixture.h"
#include "app/project/ProjectAttributes.h"
#include "tags/TagDialogUtilities.h"

class SheetTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CTagList* AddProjectTag(uint32_t id, const std::string& name, uint8_t dataType);
    [[nodiscard]] size_t ProjectTagCount() const { return GetProjectTagList().size(); }

    std::unique_ptr<CProjectTagList> m_projectTags;
    /// The project's attributes (AppProjectAttributes), set to defaults.
    CProjectAttributes* m_pAttributes = nullptr;
};
