#pragma once
// Ladder pages under test: the sheet environment, the pages registered, and
// an element's open operation driven without a modal loop by a script that
// sets controls by id and presses OK or Cancel.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../../app/sheets/tests/SheetTestFixture.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/pages/LadInstructionPage.h"
#include "platform/base/File.h"

using Bytes = std::vector<uint8_t>;

class PagesTest : public SheetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the element's open operation; the script sees the initialised
    /// sheet and ends it (PressOK / PressCancel). A sheet the script leaves
    /// open ends with Cancel. Returns the open operation's result.
    bool Open(CDrawObjLad& element, const std::function<void(CCircleSheet&)>& script);
    /// Opens the element, lets edit set the page's controls and presses OK:
    /// the message of a refused OK, else "accepted".
    template <class Page>
    std::string Refusal(CDrawObjLad& element, const std::function<void(Page&)>& edit)
    {
        m_dialogs->Clear();
        std::string message = "accepted";
        Open(element, [&](CCircleSheet& sheet) {
            edit(*sheet.FindPage<Page>());
            sheet.PressOK();
            if (!sheet.GetResult().has_value())
                message = m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
        });
        return message;
    }
    /// Picks the tag in the tag combo of the page as the user's selection does.
    static void PickTag(wxWindow& page, int comboId, const std::string& tagName);
    /// Types a text into a control and leaves it.
    static void SetText(wxWindow& page, int id, const std::string& text);
    [[nodiscard]] static Bytes Record(CDrawObjLad& element);
    /// The element's stored record read into a new element of its class, as the ladder file reader does.
    template <class Element>
    static std::unique_ptr<Element> ReadBack(Element& element)
    {
        auto read = std::make_unique<Element>(element.m_nKind);
        const Bytes record = Record(element);
        read->m_nRecordLength = static_cast<uint32_t>(record[0] | (record[1] << 8));
        plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
        EXPECT_TRUE(read->ReadRecord(file, nullptr, nullptr, nullptr));
        return read;
    }
    [[nodiscard]] std::vector<std::string> MessageTexts() const;
    [[nodiscard]] int UseCount(uint32_t tagId) const;
    /// A project tag of PLC 1 at register R<number>.
    CTagList* AddRegisterTag(uint32_t id, const std::string& name, uint8_t dataType, int number);
    /// Whether the choice is wide enough for its longest item, as a choice sized to its items would be.
    static bool ChoiceShowsItsItemsWhole(wxWindow* choice);
    /// Shows the sheet and saves its picture when LUM_UI_SHOTS is set.
    static void Shot(CCircleSheet& sheet, const std::string& name);
    /// Saves the sheet's picture and then the entry dialog's over it, when LUM_UI_SHOTS is set.
    static void ShotDialog(CCircleSheet& sheet, wxWindow& dialog, const std::string& name);

    CLadderElementServices m_previousServices;
    CLadderSheetDriver m_previousDriver;
    /// The sheet's result when the script ended it.
    int m_nSheetResult = 0;
};
