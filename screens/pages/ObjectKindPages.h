#pragma once
// The "General" pages of the arc, pie, dynamic text, frame and clock kinds in the common
// property sheet. Every control writes into the object at once and
// repaints it; the object's sheet restores its working copy on Cancel.
// Colour buttons follow the hovered colour while their grid is open.

#include <cstdint>
#include <functional>

#include "app/sheets/CircleSheet.h"
#include "screens/pages/ShapePages.h"
#include "tags/ui/TagControls.h"

class CDrawArc;
class CDrawAsciiText;
class CDrawPie;
class CDrawFrame;
class CDrawAnalogClock;
class CDrawDigitalClock;
class CDrawIncrementDecrementHour;
class CDrawObj;
class CProtectionPage;
class CScreenViewBase;
class ObjectLabel;
class MultiLangText;
class TextStyle;
class wxSizer;
class wxSpinCtrl;
class wxTextCtrl;
class wxWindow;

/// The label controls of a labelled object's page, bound to its label.
struct CLabelEditorIds {
    int show, frame, language, size, text, top, bottom, textColour, backColour;
};
/// Builds the label group into the page and keeps the label in step with it.
class LabelEditor {
public:
    static constexpr int kMaxTextLength = 40;
    /// The group's sizer; every change repaints through repaint().
    static wxSizer* Attach(CCircleSheetPage& page, ObjectLabel& label, const CLabelEditorIds& ids,
                           std::function<void()> repaint);
};
/// The language spin and the text edit of a text in its languages.
struct CMultiLangTextControls {
    wxSpinCtrl* language = nullptr;
    wxTextCtrl* text = nullptr;
};
/// Builds the two controls into the page (the caller places them): the
/// spin picks the language shown, the edit writes that language's text.
class MultiLangTextEditor {
public:
    static CMultiLangTextControls Attach(CCircleSheetPage& page, MultiLangText& text, int languageId, int textId,
                                         int maxLength, std::function<void()> repaint);
};
/// The character size, colours and blink flags of a text, bound to its style.
struct CTextStyleEditorIds {
    int size, textColour, backColour, textBlink, backBlink;
};
class TextStyleEditor {
public:
    static wxSizer* Attach(CCircleSheetPage& page, TextStyle& style, const CTextStyleEditorIds& ids,
                           std::function<void()> repaint);
};

class CArcPage : public CCircleSheetPage {
public:
    static constexpr int kIdColour = 1382;
    explicit CArcPage(wxWindow* book) : CCircleSheetPage(book, 265, "General") {}
    bool OnInitDialog() override;

    CDrawArc* m_pObject = nullptr;  ///< not owned
    CScreenViewBase* m_pView = nullptr;
};

/// The pie's page: the rectangle's design on the pie's colours and flag.
class CPiePage : public CFilledShapePage {
public:
    static constexpr int kIdColour = 1385;
    static constexpr int kIdFillColour = 1383;
    static constexpr int kIdFilled = 1428;
    explicit CPiePage(wxWindow* book) : CFilledShapePage(book, 266, {kIdColour, kIdFillColour, kIdFilled}) {}

    CDrawPie* m_pObject = nullptr;  ///< not owned

protected:
    [[nodiscard]] CFields Fields() const override;
};

class CFramePage : public CCircleSheetPage {
public:
    static constexpr int kIdStyle = 1797;
    static constexpr int kIdOutline = 1798;
    static constexpr int kIdTopLeft = 1025;
    static constexpr int kIdBottomRight = 1026;
    static constexpr int kIdInterior = 1027;
    explicit CFramePage(wxWindow* book) : CCircleSheetPage(book, 405, "General") {}
    bool OnInitDialog() override;

    CDrawFrame* m_pObject = nullptr;  ///< not owned
    CScreenViewBase* m_pView = nullptr;
};

class CAnalogPage : public CCircleSheetPage {
public:
    static constexpr int kIdShowLabel = 1318, kIdLabelFrame = 1830, kIdLanguage = 1319, kIdLabelSize = 1321,
                         kIdLabelText = 1322, kIdTop = 1323, kIdBottom = 1324, kIdLabelTextColour = 1326,
                         kIdLabelBackColour = 1327, kIdFace = 1009, kIdDigits = 1008, kIdHands = 1007,
                         kIdSecondHand = 1328, kIdShowSeconds = 1325;
    explicit CAnalogPage(wxWindow* book) : CCircleSheetPage(book, 256, "General") {}
    bool OnInitDialog() override;
    /// "Show Seconds Hand": flips the flag and repaints.
    void OnShowSeconds();

    CDrawAnalogClock* m_pObject = nullptr;  ///< not owned
    CScreenViewBase* m_pView = nullptr;
    bool m_bReady = false;
};

class CDigitalGeneralPage : public CCircleSheetPage {
public:
    static constexpr int kIdShowLabel = 1318, kIdLabelFrame = 1830, kIdLanguage = 1319, kIdLabelSize = 1321,
                         kIdLabelText = 1324, kIdTop = 1322, kIdBottom = 1323, kIdLabelTextColour = 1365,
                         kIdLabelBackColour = 1367, kIdDate = 1325, kIdTime = 1326, kIdTimeAndDate = 1292,
                         kId24Hour = 1293, kIdShowSeconds = 1294, kIdDateFormat = 1295, kIdTextSize = 1327,
                         kIdTextColour = 1363, kIdBackColour = 1364, kIdTextBlink = 1298, kIdBackBlink = 1299;
    explicit CDigitalGeneralPage(wxWindow* book) : CCircleSheetPage(book, 212, "General") {}
    bool OnInitDialog() override;
    void OnDisplayMode(int32_t mode);
    void On24Hour();
    void OnShowSeconds();
    /// Entry index of the date format combo: format index + 1.
    void OnDateFormat(int index);

    CDrawDigitalClock* m_pObject = nullptr;  ///< not owned
    CScreenViewBase* m_pView = nullptr;
    bool m_bInitialised = false;
};

/// The dynamic text's page: label, the trigger tag and the state it
/// activates in, the string tag, the text style and the justifications.
/// The tags stay in the page until OK; everything else is written at once.
class CAscciTextPage : public CCircleSheetPage {
public:
    static constexpr int kIdShowLabel = 1318, kIdLabelFrame = 1830, kIdLanguage = 1319, kIdLabelSize = 1321,
                         kIdLabelText = 1322, kIdTop = 1323, kIdBottom = 1324, kIdLabelTextColour = 1326,
                         kIdLabelBackColour = 1327, kIdTriggerTag = 1040, kIdActiveTrue = 1041,
                         kIdActiveFalse = 1042, kIdStringTag = 1043, kIdTextSize = 1044, kIdTextColour = 1045,
                         kIdBackColour = 1046, kIdTextBlink = 1047, kIdBackBlink = 1048, kIdHorzJustify = 1049,
                         kIdVertJustify = 1050;
    explicit CAscciTextPage(wxWindow* book) : CCircleSheetPage(book, 208, "General") {}
    bool OnInitDialog() override;
    bool OnKillActive() override;
    /// The chosen tags go into the object.
    void OnOK() override;
    /// 1: the display is active while the trigger is TRUE, 0 while FALSE.
    void OnActivatesWhen(uint8_t value);
    /// Entry index of the justification choices: the justification code.
    void OnHorzJustify(int index);
    void OnVertJustify(int index);

    CDrawAsciiText* m_pObject = nullptr;  ///< not owned
    CScreenViewBase* m_pView = nullptr;
    uint32_t m_nTriggerTagId = 0;
    uint32_t m_nStringTagId = 0;

private:
    CTagControl m_tagControl;
};

/// The increment/decrement hour button's page: title label, the button
/// text in its languages with its style, the direction, and the button
/// style (3D or round) with a preview of the chosen one.
class CIncrementDecrementHourPage : public CCircleSheetPage {
public:
    static constexpr int kIdShowLabel = 1318, kIdLabelFrame = 1830, kIdLanguage = 1319, kIdLabelSize = 1321,
                         kIdLabelText = 1322, kIdTop = 1323, kIdBottom = 1324, kIdLabelTextColour = 1326,
                         kIdLabelBackColour = 1327, kIdIncrement = 1004, kIdDecrement = 1427,
                         kIdTextLanguage = 1330, kIdText = 1331, kIdTextSize = 1332, kIdTextColour = 1333,
                         kIdBackColour = 1334, kIdTextBlink = 1335, kIdBackBlink = 1336, kIdStyle3D = 1310,
                         kIdStyleRound = 1311, kIdSelectedStyle = 1312;
    static constexpr int kMaxTextLength = 40;
    explicit CIncrementDecrementHourPage(wxWindow* book) : CCircleSheetPage(book, 314, "General") {}
    bool OnInitDialog() override;
    /// 1 increment, 0 decrement.
    void OnDirection(uint32_t direction);
    /// The style buttons: frame style 1 (3D) or 2 (round), at once.
    void OnSelectStyle(int32_t style);
    /// The protection flags come back from the sheet's protection page.
    void OnOK() override;

    CDrawIncrementDecrementHour* m_pObject = nullptr;  ///< not owned
    CScreenViewBase* m_pView = nullptr;
    CProtectionPage* m_pProtectionPage = nullptr;  ///< the sheet's, not owned
};

/// Repaints an object through its view, else through its document; null does nothing.
void RepaintScreenObject(CDrawObj* object, CScreenViewBase* view);

/// Registers the pages and hands each sheet's page its object and view.
void RegisterObjectKindPages();
/// Gives the object kind pages of a sheet their object and view.
void FillObjectKindPages(CCircleSheet& sheet, CDrawObj& object, CScreenViewBase* view);
