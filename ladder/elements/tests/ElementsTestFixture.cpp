/*
 * Sets up the fixture for ladder-element tests and supplies its helpers. Write captures an
 * element's record in memory, ReadRow parses concatenated records as the row reader does, Messages
 * lists error texts, and ResolveCode runs the rung's tag-address resolution. SetUp swaps in empty
 * element services and keeps the old ones, which TearDown puts back.
 */
#include "ElementsTestFixture.h"

#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/DrawObjLad.h"
#include "platform/base/File.h"

void ElementsTest::SetUp()
{
    LadderTest::SetUp();
    RegisterLadderElementsStrings();
    // SetLadderElementServices returns the services it replaces; they are kept for TearDown to
    // restore.
    m_previousServices = SetLadderElementServices({});
    // The shared pseudo-code listing is emptied so that output left by an earlier test is not
    // seen.
    g_strPseudoCodeListing.clear();
    m_rung.m_nRungNumber = 1;
}

void ElementsTest::TearDown()
{
    SetLadderElementServices(std::move(m_previousServices));
    LadderTest::TearDown();
}

Bytes ElementsTest::Write(CDrawObjLad& element)
{
    plat::MemoryFile file;
    EXPECT_TRUE(element.WriteRecord(file));
    return file.Bytes();
}

// Each record starts with a little-endian two-byte length and a kind byte; {28, 0, 84} gives
// length 28 and kind 84. The length is set on the element before ReadRecord reads the rest. A
// short header, a kind without a class, or a failing reader ends the loop with refused set,
// keeping the elements already read.
std::vector<std::unique_ptr<CDrawObjLad>> ElementsTest::ReadRow(const Bytes& bytes, bool* refused)
{
    std::vector<std::unique_ptr<CDrawObjLad>> elements;
    plat::MemoryFile file(bytes);
    if (refused != nullptr)
        *refused = false;
    while (file.Remaining() > 0) {
        uint8_t head[3] = {};
        std::unique_ptr<CDrawObjLad> element;
        if (file.Read(head, 3))
            element = CreateLadderElement(head[2]);
        if (element != nullptr) {
            element->m_nRecordLength = static_cast<uint32_t>(head[0] | (head[1] << 8));
            if (element->ReadRecord(file, &m_rung, nullptr, &m_document)) {
                elements.push_back(std::move(element));
                continue;
            }
        }
        if (refused != nullptr)
            *refused = true;
        break;
    }
    return elements;
}

std::vector<std::string> ElementsTest::Messages(const CCompileErrorList& errors)
{
    std::vector<std::string> messages;
    for (const auto& item : errors)
        messages.push_back(item->m_strMessage);
    return messages;
}

// When a failure string is passed, the message goes there and no expectation is checked.
Bytes ElementsTest::ResolveCode(const Bytes& code, std::string* failure)
{
    m_rung.m_code = code;
    Bytes resolved;
    std::string message;
    const bool ok = m_rung.ResolveTagAddresses(resolved, message);
    if (failure != nullptr)
        *failure = message;
    else
        EXPECT_TRUE(ok) << message;
    return resolved;
}
