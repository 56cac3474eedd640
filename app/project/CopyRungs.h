#pragma once
// Copy Rungs: chosen rungs of another project's logic screens go into a
// logic screen of the open project, with the tags they use. The copy context
// holds both projects side by side (their tags, paths, drivers and logic
// screens) while the command runs; a side is swapped in for the program
// whenever that project's tags, files or drivers are looked at.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/StringTable.h"
#include "tags/TagList.h"

class CLadderScreen;
class CPlcDetailsList;

inline constexpr uint32_t IDS_COPY_SAVE_FAILED = 2238;
inline constexpr uint32_t IDS_COPY_SOURCE_VERSION = 2475;
inline constexpr uint32_t IDS_SELECT_SOURCE_PROJECT = 3473;

[[nodiscard]] std::span<const plat::StringEntry> CopyRungsStrings();
void RegisterCopyRungsStrings();

/// A list box of the copy rung dialog as the copy context fills and reads
/// it: every item has a text and a data text.
class CCopyListBox {
public:
    virtual ~CCopyListBox() = default;
    virtual void ResetContent() = 0;
    virtual void AddItem(const std::string& text, const std::string& data) = 0;
    [[nodiscard]] virtual std::vector<std::string> GetSelectedItemData() const = 0;
};

/// A list box held in memory.
class CCopyListItems : public CCopyListBox {
public:
    struct Item {
        std::string text;
        std::string data;
        bool selected = false;
    };
    void ResetContent() override { items.clear(); }
    void AddItem(const std::string& text, const std::string& data) override { items.push_back({text, data}); }
    [[nodiscard]] std::vector<std::string> GetSelectedItemData() const override;
    std::vector<Item> items;
};

/// One tag the copied rungs use: its ID in the source, its ID in the
/// destination (0 until the tag transfer gives one) and "%02d%s" of its name.
struct CCopyTagEntry {
    uint32_t nSourceTagId = 0;
    uint32_t nDestinationTagId = 0;
    std::string strName;
};

/// One project of a copy.
struct CCopyProjectSide {
    std::string strProjectPath;  ///< the component set
    CTagListArray tags;
    /// The drivers of a project other than the open one (the open project
    /// uses the program's own: null).
    std::unique_ptr<CPlcDetailsList> pDrivers;
    std::unique_ptr<CLadderScreen> pMainLogic;
    std::unique_ptr<CLadderScreen> pInterruptLogic;
    std::vector<std::unique_ptr<CLadderScreen>> subroutines;

    /// Main logic, interrupt logic, then the subroutines in order.
    [[nodiscard]] std::vector<CLadderScreen*> Screens() const;
};

/// What choosing the source project came to.
enum class CopySourceResult {
    Loaded,
    Ignored,           ///< no path, or the open project's own file
    NotUnpacked,       ///< the project file could not be unpacked
    Unreadable,        ///< its attributes could not be read
    OtherVersion,      ///< saved by another version of the program (said)
    PasswordRefused,   ///< protected, and the password was not given
    NoDrivers,         ///< its PLC drivers could not be loaded
    NoTags,            ///< its tag database could not be read
};

class CCopyContext {
public:
    /// Asks for a protected project's password, given the stored one; true
    /// when the right one was given.
    using PasswordPrompt = std::function<bool(const std::string& storedPassword)>;

    CCopyContext();
    ~CCopyContext();
    CCopyContext(const CCopyContext&) = delete;
    CCopyContext& operator=(const CCopyContext&) = delete;

    // ---- the projects ---------------------------------------------------------------------------
    /// Unpacks the project file beside the open project's working files,
    /// checks its version and, when its ladder is protected, its password;
    /// then loads its drivers and tags as the source. On any refusal the
    /// source stays empty and the open project as it was.
    CopySourceResult OpenSourceProject(const std::string& projectFile, const PasswordPrompt& askPassword);
    /// Lets the side's drivers take their global values from its attribute file.
    bool InitProjectDriverAttributes(bool source);
    /// Reads the side's tag database into the side's tag list.
    bool LoadProjectTagsForCopy(bool source);
    /// Exchanges the program's project tag list, project path and driver
    /// list with the side's; a second call restores them.
    void SwapProjectContext(bool source);
    /// The unpacked files of the source, when there are any, are removed.
    void RemoveSourceFiles();

    // ---- the rung lists -------------------------------------------------------------------------
    bool LoadCopyLadderScreens();
    /// The source rungs (ListScreenRungs of every source screen) and the
    /// destination screens with their numbers; false when a screen cannot be loaded.
    bool FillCopyRungLists(CCopyListBox& rungList, CCopyListBox& screenList);
    /// Marks every source rung whose "%d:%d" is the data of a selected item;
    /// false (said) when nothing is selected.
    bool MarkSelectedRungs(const CCopyListBox& rungList);
    int MarkScreenRungs(CLadderScreen& screen, const CCopyListBox& rungList, int value);

    // ---- the copy -------------------------------------------------------------------------------
    /// The tag IDs the marked rungs use, each once, as entries of the tags to copy.
    bool CollectMarkedRungTags();
    /// Gives every entry its destination tag (an equal tag of the
    /// destination, or a copy made there, renamed where the name is taken);
    /// returns the log text, empty when every tag arrived under its name.
    std::string TransferCopiedTags();
    [[nodiscard]] CLadderScreen* FindDestinationScreen() const;
    bool InsertMarkedRungs();
    bool AppendMarkedRungs(CLadderScreen& source, CLadderScreen& destination);
    /// Writes the destination's logic screens; the copied rungs' tag IDs
    /// become the destination's on the way.
    bool SaveCopyLadderScreens();
    /// Writes the destination's tag database, the copied tags' expressions
    /// renumbered. False when it cannot be written.
    bool SaveCopyTagDatabase();
    /// Frees the side's logic screens.
    void ClearSideScreens(bool source);
    /// Forgets the source (its unpacked files removed) and the tags to copy.
    void ClearSource();
    void Clear();

    CCopyProjectSide m_source;
    CCopyProjectSide m_destination;
    std::vector<CCopyTagEntry> m_tagsToCopy;
    /// 1 main logic, 2 interrupt logic, 3 and above a subroutine; 0 none chosen.
    int32_t m_nDestinationScreen = 0;
    /// The source's component files were unpacked for the copy.
    bool m_bSourceUnpacked = false;
    std::string m_strSourceFileName;
};

/// The rungs of one screen, each "Main :Rung-%d-%s", "Interrupt :Rung-%d-%s"
/// or "%s:Rung-%d-%s" (number from 1, label) with the data "%d:%d".
void ListScreenRungs(const CLadderScreen& screen, CCopyListBox& list);

/// While it lives, the tag IDs that copied rungs and tags write are
/// replaced by their destination IDs from the context's tags to copy.
class CCopyTagRenumbering {
public:
    explicit CCopyTagRenumbering(const CCopyContext& context);
    ~CCopyTagRenumbering();
    CCopyTagRenumbering(const CCopyTagRenumbering&) = delete;
    CCopyTagRenumbering& operator=(const CCopyTagRenumbering&) = delete;

private:
    bool m_bWasActive;
    std::vector<std::pair<uint32_t, uint32_t>> m_previous;
};

/// Runs the copy rung dialog on the context; IDOK when rungs were chosen.
/// The windows register it; without one the command ends at once.
using CopyRungDialogRunner = std::function<int(CCopyContext& context)>;
void SetCopyRungDialogRunner(CopyRungDialogRunner runner);
