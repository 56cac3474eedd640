#pragma once
// The "General" pages of the basic shapes in the common property sheet:
// the rectangle and circle page (colours and the filled flag, applied at
// once) and the line page (colour and line style applied at once, the
// horizontal/vertical setting on OK; for a polyline colour and style on OK).

#include <cstdint>

#include "app/sheets/CircleSheet.h"
#include "platform/gfx/Canvas.h"

class CDrawRect;
class CDrawLine;
class CDrawPoly;
class CScreenViewBase;
class CDrawObj;
class CColourPicker;
class wxCheckBox;
class CLineStyleList;

/// The page of a filled shape: an outline colour, a fill colour and the
/// "Filled" box, each written into the shape at once.
class CFilledShapePage : public CCircleSheetPage {
public:
    struct CIds {
        int lineColour, fillColour, filled;
    };
    CFilledShapePage(wxWindow* book, int dialogId, CIds ids);
    bool OnInitDialog() override;

    void OnLineColour(uint32_t colour);
    void OnFillColour(uint32_t colour);
    /// Flips the shape's filled flag and repaints it.
    void OnFilled();

    CScreenViewBase* m_pView = nullptr;

protected:
    /// The edited shape's fields; all null without a shape.
    struct CFields {
        CDrawObj* object = nullptr;
        plat::Color* line = nullptr;
        plat::Color* fill = nullptr;
        int32_t* filled = nullptr;
    };
    [[nodiscard]] virtual CFields Fields() const = 0;

private:
    void Repaint();

    CIds m_ids;
    CColourPicker* m_lineColour = nullptr;
    CColourPicker* m_fillColour = nullptr;
    wxCheckBox* m_filled = nullptr;
};

class CRectanglePage : public CFilledShapePage {
public:
    static constexpr int kIdLineColor = 1001;
    static constexpr int kIdFillColor = 1002;
    static constexpr int kIdFilled = 1003;

    explicit CRectanglePage(wxWindow* book);

    CDrawRect* m_pObject = nullptr;  ///< not owned

protected:
    [[nodiscard]] CFields Fields() const override;
};

/// The circle's page is the rectangle's.
class CCirclePage : public CRectanglePage {
public:
    using CRectanglePage::CRectanglePage;
};

class CLinePage : public CCircleSheetPage {
public:
    static constexpr int kIdColor = 1011;
    static constexpr int kIdStyles = 1012;
    static constexpr int kIdHorzVert = 1013;
    static constexpr const char* kNote = "Note: Use F8 function key for drawing Orthogonal lines";

    explicit CLinePage(wxWindow* book);
    bool OnInitDialog() override;
    void OnOK() override;

    void OnColour(uint32_t colour);
    /// Entry i of the style list: line style i + 1.
    void OnStyleSelected(int index);

    CDrawLine* m_pLine = nullptr;  ///< not owned; or
    CDrawPoly* m_pPoly = nullptr;  ///< not owned
    CScreenViewBase* m_pView = nullptr;

private:
    void Repaint();

    CColourPicker* m_colour = nullptr;
    CLineStyleList* m_styles = nullptr;
    wxCheckBox* m_horzVert = nullptr;
    uint32_t m_crPending = 0;
    int32_t m_nPendingStyle = 1;
};

/// Registers the shape pages with the common property sheet and installs
/// the shapes' sheet runner.
void RegisterShapePages();
