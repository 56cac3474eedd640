#pragma once
// The memory map of a fieldbus network: the page that shows one area of it
// ("Network to PLC" or "PLC to Network") as a diagram of network words and
// bits, and the entry dialog that adds, edits and deletes entries and
// exports and imports the whole map.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/scrolwin.h>

#include "plcconfig/DeviceNetwork.h"
#include "plcconfig/NetworkMapDiagram.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/IdSheet.h"

namespace plat {
class Canvas;
}

/// The diagram (dialog 129): a row per network word of the area, the word
/// offset first, then bits 15 to 0; each entry fills its cells with its
/// memory type and PLC address. A double click on an entry opens it.
class CLadNetworkMapDiagramDlg : public wxScrolledCanvas {
public:
    static constexpr int kDialogId = 129;
    static constexpr int kOffsetWidth = 56, kBitWidth = 42, kRowHeight = 20;
    /// The title row and the column heading row above the words.
    static constexpr int kHeaderRows = 2;

    CLadNetworkMapDiagramDlg(wxWindow* parent, const CLadDeviceNetwork& network, std::function<void(int)> openEntry);

    /// Shows the area of the direction, as the map is now.
    void ShowArea(uint8_t direction);
    /// The map changed: cells rebuilt, window repainted.
    void Redraw();
    [[nodiscard]] uint8_t Direction() const { return m_nDirection; }
    [[nodiscard]] const std::vector<CNetworkMapCell>& Cells() const { return m_cells; }
    /// The entry under a point of the diagram (unscrolled), or -1.
    [[nodiscard]] int EntryAt(wxPoint diagramPoint) const;
    /// The diagram's whole extent.
    [[nodiscard]] wxSize DiagramSize() const;
    /// Draws the whole diagram with its top-left at the canvas origin.
    void Draw(plat::Canvas& canvas) const;

private:
    void Rebuild();
    void OnPaint(wxPaintEvent& event);
    void OnDoubleClick(wxMouseEvent& event);

    const CLadDeviceNetwork& m_network;
    std::function<void(int)> m_openEntry;
    uint8_t m_nDirection = 0;
    std::vector<CNetworkMapCell> m_cells;
};

/// The page "Network Memory Map" (dialog 751).
class CLadNetworkMemoryMapPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 751;
    static constexpr int kIdArea = 2585, kIdAreaLabel = 2586, kIdAddMap = 1817, kIdClearMap = 3777,
                         kIdDiagramFrame = 1312;

    CLadNetworkMemoryMapPage(wxWindow* book, CLadDeviceNetwork& network);

    bool OnInitDialog() override;
    /// A DeviceNet area over 128 words keeps the page from being entered.
    bool OnSetActive() override;
    void OnAreaChanged();
    void OnAddMap();
    void OnClearMap();
    /// Opens the entry (its index in the map) in the entry dialog.
    void OpenEntry(int index);

    [[nodiscard]] CLadNetworkMapDiagramDlg* Diagram() const { return m_pDiagram; }

private:
    void RunEntryDialog(int index);

    CLadDeviceNetwork& m_network;
    CLadNetworkMapDiagramDlg* m_pDiagram = nullptr;
};

/// The dialog "Add Map Entry" / "Edit Map Entry" (dialog 752).
class CLadNetworkMapEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 752;
    static constexpr int kIdMemoryType = 2582, kIdStart = 1000, kIdEnd = 1001, kIdTotalBytes = 1002,
                         kIdTotalBits = 1003, kIdDirection = 1030, kIdOffset = 2583, kIdStartBit = 1038,
                         kIdEndOffset = 1010, kIdEndBit = 1011;
    static constexpr int kIdAdd = 1817, kIdDelete = 1691, kIdRead = 2584, kIdSave = 2039, kIdClose = 2;

    /// editIndex -1 adds an entry; redraw follows every change of the map.
    CLadNetworkMapEntryDlg(wxWindow* parent, CLadDeviceNetwork& network, int editIndex, std::function<void()> redraw);

    bool OnInitDialog() override;
    /// Stores the entry when its values were not stored yet, then closes.
    void OnOK() override;

    void OnMemoryTypeChanged();
    /// Start, end, offset or start bit changed: the computed fields follow.
    void OnValuesChanged();
    /// "Add" / "Apply": false, with the message, when the entry is refused.
    bool OnAdd();
    void OnDelete();
    /// "Read": the map is replaced by the export file's entries.
    void OnRead();
    /// "Save": the map is written to the export file.
    void OnSave();

    [[nodiscard]] int EditIndex() const { return m_nEditIndex; }
    /// The entry as the fields give it, its end computed.
    [[nodiscard]] CLadNetworkMapData EntryFromFields() const;

private:
    void ShowEntry(const CLadNetworkMapData& entry);
    void SetEditMode(int index);
    [[nodiscard]] int32_t SelectedMemoryType() const;

    CLadDeviceNetwork& m_network;
    int m_nEditIndex;
    std::function<void()> m_redraw;
    bool m_bStored = false;
    bool m_bReadOnly = false;
};

/// The fixed file of the map's export and import: "Memorymap.txt" in the
/// user's documents folder (the system's place for a file of the user's own).
[[nodiscard]] std::filesystem::path MemoryMapExportPath();

/// How the entry dialog is run: modally unless a test installs its own
/// runner (returns the previous one).
using CNetworkMapEntryRunner = std::function<int(CLadNetworkMapEntryDlg& dialog)>;
CNetworkMapEntryRunner SetNetworkMapEntryRunner(CNetworkMapEntryRunner runner);
