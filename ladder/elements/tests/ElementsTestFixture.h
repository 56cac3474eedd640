#pragma once
// The ladder model's fixture (application object, project tags, texts,
// recorded dialogs) with the elements' texts and fresh element services;
// helpers to write an element's record and read it back the way the row
// reader does.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/Rung.h"
#include "ladder/model/tests/LadderTestFixture.h"

using Bytes = std::vector<uint8_t>;

/// A value operand that is a tag, or a constant.
inline CValueOperand TagOperand(uint32_t id) { return {1, id, {}}; }
inline CValueOperand ConstantOperand(ValueImage image) { return {0, 0, image}; }

/// Services with the fields a test sets.
template <class Fill>
CLadderElementServices With(Fill fill)
{
    CLadderElementServices services;
    fill(services);
    return services;
}

class ElementsTest : public LadderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The element's whole stored record.
    static Bytes Write(CDrawObjLad& element);
    /// Reads the records of a row as the row reader does: length, kind, the
    /// factory, the element's reader. Stops at the end or a refused record.
    std::vector<std::unique_ptr<CDrawObjLad>> ReadRow(const Bytes& bytes, bool* refused = nullptr);

    /// The compile errors' messages.
    static std::vector<std::string> Messages(const CCompileErrorList& errors);

    /// An element of the class and kind placed at the cell, in the fixture's rung.
    template <class T>
    std::unique_ptr<T> MakePlaced(int32_t kind, int32_t row, int32_t column)
    {
        auto element = std::make_unique<T>(kind);
        element->m_nRow = row;
        element->m_nColumn = column;
        element->SetPosition(row, column);
        element->m_pRung = &m_rung;
        return element;
    }
    /// The code as the rung's address resolution completes it; empty when it
    /// fails, with the message in failure (without one the failure is a test failure).
    Bytes ResolveCode(const Bytes& code, std::string* failure = nullptr);

    CLadderElementServices m_previousServices;
    CLadderDocBase m_document;
    CRung m_rung;
};
