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
#include "ladder/model/Rung.h"
#include "ladder/model/tests/LadderTestFixture.h"

using Bytes = std::vector<uint8_t>;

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

    CLadderElementServices m_previousServices;
    CLadderDocBase m_document;
    CRung m_rung;
};
