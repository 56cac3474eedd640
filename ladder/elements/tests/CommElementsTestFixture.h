#pragma once
// The elements' fixture for the port, Modbus, marquee, logging and publish
// elements: an element back from both its records.

#include <memory>
#include <vector>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"

class CommElementsTest : public ElementsTest {
protected:
    /// The element read back from its stored record, then decoded from its
    /// rung-image record with the row offset; a refused record fails the test.
    std::vector<std::unique_ptr<CDrawObjLad>> BackFromBoth(const Bytes& stored, const Bytes& code, int32_t rowOffset = 0)
    {
        std::vector<std::unique_ptr<CDrawObjLad>> both;
        auto row = ReadRow(stored);
        EXPECT_EQ(row.size(), 1u);
        auto decoded = CreateElementForPlcRecord(code, rowOffset);
        EXPECT_NE(decoded, nullptr);
        if (row.size() == 1 && decoded != nullptr) {
            both.push_back(std::move(row[0]));
            both.push_back(std::move(decoded));
        }
        return both;
    }
};
