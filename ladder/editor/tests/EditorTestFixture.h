#pragma once
// A ladder document with rungs laid out from the page top, a view core on
// it, the real element factory, and helpers that press the tools at cells
// and read back what the rungs hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/tests/LadderTestFixture.h"

using Bytes = std::vector<uint8_t>;

/// A view core that counts what it was asked to show.
class TestView : public CLadderViewCore {
public:
    using CLadderViewCore::CLadderViewCore;
    void Repaint() override { ++repaints; }
    [[nodiscard]] std::optional<plat::Point> CursorPosition() const override { return cursor; }
    [[nodiscard]] bool IsShiftDown() const override { return shiftDown; }
    int repaints = 0;
    std::optional<plat::Point> cursor;
    bool shiftDown = false;
};

class EditorTest : public LadderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Rungs of these element-row counts, one after the other from the page top.
    void MakeRungs(const std::vector<int32_t>& rows);
    /// A new document and view with such rungs.
    void ResetDocument(const std::vector<int32_t>& rows);

    // Page geometry: page rows and columns counted from 1.
    static int32_t Left(int32_t column) { return -420 + 40 * (column - 1); }
    static int32_t Top(int32_t row) { return 1000 - 40 * (row - 1); }
    static int32_t Middle(int32_t row) { return Top(row) - 20; }
    static plat::Rect Cell(int32_t row, int32_t column, int32_t columns = 1, int32_t rows = 1)
    {
        return {Left(column), Top(row), Left(column + columns), Top(row + rows)};
    }
    static plat::Point CellCentre(int32_t row, int32_t column) { return {Left(column) + 20, Top(row) - 20}; }

    /// Presses and releases the tool of the kind in the cell, the view's
    /// highlight set as the view sets it; the element placed there, or null.
    CDrawObjLad* PlaceWithTool(int32_t kind, int32_t row, int32_t column);
    /// A horizontal line along the middle of the row, across the columns.
    CDrawObjLad* AddHorizontalLine(int32_t row, int32_t fromColumn, int32_t toColumn);
    /// A vertical line at the left edge of the column, from the middle of one row to another.
    CDrawObjLad* AddVerticalLine(int32_t column, int32_t fromRow, int32_t toRow);
    /// An element added straight to the document, not through a tool.
    CDrawObjLad* AddElementOfKind(int32_t kind, int32_t row, int32_t column);

    /// Every rung's stored record, in order.
    [[nodiscard]] Bytes RungBytes() const;
    /// Every line's rectangle, sorted.
    [[nodiscard]] std::vector<plat::Rect> Lines() const;
    [[nodiscard]] std::vector<int32_t> UndoKinds() const;
    [[nodiscard]] size_t CountKind(int32_t kind) const;

    CLadderElementServices m_previousElementServices;
    CLadderModelServices m_previousModelServices;
    std::unique_ptr<CLadderDoc> m_doc;
    std::unique_ptr<TestView> m_view;
};

std::string RectText(const plat::Rect& r);
