// File > Create OEM Package..., Create USB Project File... and Create USB
// Firmware File... on the main frame with a new project open: the dialogs
// as the user fills them, and the files they leave.

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "ProjectFrameFixture.h"
#include "app/Globals.h"
#include "app/project/UsbLoaderFiles.h"
#include "app/ui/Commands.h"
#include "app/ui/UsbLoaderDialogs.h"
#include "online/OnlineMgr.h"
#include "outside/comm/DeviceFrame.h"
#include "platform/base/File.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Parent folders are created first, so the firmware folder under m_root exists before the first
// file goes in. A failed replace is recorded as a fatal failure, but it returns only from this
// helper.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(plat::AtomicReplace(path, Bytes(text.begin(), text.end())));
}

class UsbLoaderDialogsTest : public ProjectFrameTest {
protected:
    void SetUp() override
    {
        // The project is opened through the frame's own command, so g_bProjectOpen and
        // g_strProjectFolder are set as a user's open would set them. The globals below are set
        // after that, and the dialogs read them.
        ProjectFrameTest::SetUp();
        ASSERT_NE(CreateFrame(), nullptr);
        m_frame->Show();
        ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
        ASSERT_TRUE(g_bProjectOpen);
        plat::ui::testing::PumpUiEvents();
        g_cPlcKind = 'j';
        g_strDefaultUsbProjectFileName = "kyx.plc";
        // The trailing separator matters because every firmware path below is built by plain
        // concatenation, and the third test expects exactly g_strFirmwareFolder + "b3.hex_plc" in
        // the dialog.
        g_strFirmwareFolder = (m_root / "firmware").string() + "/";
        // Revisions A.2 and B.3 of the rack PLC's firmware, and a file of another kind.
        WriteFile(g_strFirmwareFolder + "a2.hex_plc", Header("4102") + "S1050000AABBFF\n");
        WriteFile(g_strFirmwareFolder + "b3.hex_plc", Header("4203") + "S1050010CCDDFF\n");
        // notes.txt has no header record. The OEM test expects it left out of the firmware list,
        // and the firmware test expects it rejected as "Invalid PLC Firmware File!".
        WriteFile(g_strFirmwareFolder + "notes.txt", "not firmware\n");
    }
    // The startup choice names "Tank.lmp", which is why the archive name proposed later is
    // "Tank_OEM Package.zip". When Choose does not take the choice, the action falls back to
    // PROJECT_MODE_NO_CHOICE.
    void RunStartup(CStartupChoice& choice) override
    {
        if (!LifecycleTestWorld::Choose(choice, "Tank.lmp", "112233P"))
            choice.m_nAction = PROJECT_MODE_NO_CHOICE;
    }
    static std::string Header(const char* revision)
    {
        // The line is "S311", then 8 and 16 zero characters, then the four revision characters,
        // then a fixed tail. The two firmware files therefore differ in this field and in their
        // data record.
        return "S311" + std::string(8, '0') + std::string(16, '0') + revision + "006AFF\n";
    }
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        // The messages come back in the order the fake dialog service recorded them. Tests call
        // m_dialogs->Clear() before an action so that the comparison covers that action alone.
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }
    static std::vector<std::string> ComboItems(const wxComboBox& combo)
    {
        std::vector<std::string> items;
        // Items are read in index order, so the comparisons check order as well as content.
        for (unsigned i = 0; i < combo.GetCount(); ++i)
            items.push_back(plat::ui::FromWx(combo.GetString(i)));
        return items;
    }
    /// The command codes of a recorded download.
    static std::vector<int> RecordedCodes(const std::string& path)
    {
        Bytes bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
        std::vector<std::span<const uint8_t>> frames;
        // EXPECT rather than ASSERT lets a failed read or split go on with fewer frames. The
        // callers' ASSERT_GE on the count then stops the test.
        EXPECT_TRUE(devframe::SplitRecordedFrames(bytes, frames));
        std::vector<int> codes;
        for (const auto frame : frames)
            codes.push_back(frame[4]);
        return codes;
    }
};

}  // namespace

TEST_F(UsbLoaderDialogsTest, TheOemPackageDialogEnablesItsGroupsAndMakesThePackage)
{
    EXPECT_TRUE(m_frame->QueryCommandState(ID_CREATE_OEM_PACKAGE).enabled);
    CCreateOEMPackageDlg dialog(m_frame);
    // OnInitDialog is called directly rather than through a modal loop, so that each handler can
    // be driven and checked step by step.
    dialog.OnInitDialog();
    dialog.Show();
    // With no option checked, the firmware controls and the controls numbered here all start
    // disabled. 1000 and 1003 are enabled later by the OEM info check.
    for (const int id : {CCreateOEMPackageDlg::kIdFirmwareName, CCreateOEMPackageDlg::kIdBrowseFirmware, 1000, 1003,
                         1007, 1391, 1399})
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsEnabled()) << id;

    // Pressing OK without a package name only shows a message. The result stays unset, so the
    // dialog would stay open.
    dialog.OnOK();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please Give OEM Packager file name..."});
    EXPECT_FALSE(dialog.GetResult().has_value());

    // The expected name is the project name "Tank" followed by "_OEM Package.zip", the same name
    // the file dialog is expected to propose.
    const std::string archive = (m_root / "out" / "Tank_OEM Package.zip").string();
    fs::create_directories(m_root / "out");
    // older.zip already lies in the chosen folder. After browsing, the combo lists the chosen name
    // first and then the other .zip files of that folder.
    WriteFile(m_root / "out" / "older.zip", "x");
    // The next file dialog is answered with OK and this path instead of being shown.
    m_dialogs->QueueFileAnswer({true, {archive}});
    dialog.OnBrowsePackageFile();
    EXPECT_EQ(m_dialogs->FileDialogs().back().initialName, "Tank_OEM Package.zip");
    EXPECT_EQ(m_dialogs->FileDialogs().back().filter, "Package Files(*.zip)|*.zip||");
    auto* archives = dialog.FindCtrl<wxComboBox>(CCreateOEMPackageDlg::kIdArchiveName);
    EXPECT_EQ(ComboItems(*archives), (std::vector<std::string>{"Tank_OEM Package.zip", "older.zip"}));
    EXPECT_EQ(dialog.m_strArchivePath, archive);

    // After each CheckDlgButton the check handler is called by hand, so that the dialog reacts as
    // it would to a click.
    dialog.CheckDlgButton(CCreateOEMPackageDlg::kIdIncludeFirmware, 1);
    dialog.OnIncludeFirmwareCheck();
    auto* firmware = dialog.FindCtrl<wxComboBox>(CCreateOEMPackageDlg::kIdFirmwareName);
    EXPECT_TRUE(firmware->IsEnabled());
    // Only the two .hex_plc files are listed, and the first one is selected.
    EXPECT_EQ(ComboItems(*firmware), (std::vector<std::string>{"a2.hex_plc", "b3.hex_plc"}));
    EXPECT_EQ(dialog.GetDlgItemText(CCreateOEMPackageDlg::kIdFirmwareName), "a2.hex_plc");
    // Unchecking disables the combo and empties m_strFirmwareFolder. Checking again refills it
    // before the typed name below.
    dialog.CheckDlgButton(CCreateOEMPackageDlg::kIdIncludeFirmware, 0);
    dialog.OnIncludeFirmwareCheck();
    EXPECT_FALSE(firmware->IsEnabled());
    EXPECT_TRUE(dialog.m_strFirmwareFolder.empty());
    dialog.CheckDlgButton(CCreateOEMPackageDlg::kIdIncludeFirmware, 1);
    dialog.OnIncludeFirmwareCheck();
    // A name typed into the combo is the one packed.
    firmware->SetValue("b3.hex_plc");

    dialog.CheckDlgButton(CCreateOEMPackageDlg::kIdDisplayOemInfo, 1);
    dialog.OnDisplayOemInfoCheck();
    EXPECT_TRUE(dialog.GetDlgItem(1003)->IsEnabled());
    dialog.SetDlgItemText(1000, "Acme Machines");
    dialog.SetDlgItemText(1003, "Hot surface");
    // Events are pumped before the shot so that enable changes and the typed text are painted.
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(dialog, "create-oem-package");

    m_dialogs->Clear();
    dialog.OnOK();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Package file successfully created!"});
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    // The name typed into the combo, not the first list entry, becomes m_strFirmwareFileName. The
    // text of control 1000 becomes the first OEM info line.
    EXPECT_EQ(dialog.m_strFirmwareFileName, "b3.hex_plc");
    EXPECT_EQ(dialog.m_strOemInfo[0], "Acme Machines");
    EXPECT_TRUE(fs::exists(archive));
    // Only the zip is written at the chosen path; no Tank.pkg is left beside it.
    EXPECT_FALSE(fs::exists(m_root / "out" / "Tank.pkg"));
    dialog.Hide();
}

TEST_F(UsbLoaderDialogsTest, TheUsbProjectFileHoldsTheRecordedDownload)
{
    EXPECT_TRUE(m_frame->QueryCommandState(ID_CREATE_USB_PROJECT_FILE).enabled);
    // The first constructor argument selects the mode: 0 makes the project file here, and 1 makes
    // the firmware file in the third test.
    CCreateUSBLoaderFileDlg dialog(0, m_frame);
    dialog.OnInitDialog();
    dialog.Show();
    // The default path is the project folder plus g_strDefaultUsbProjectFileName from SetUp.
    const std::string path = g_strProjectFolder + "kyx.plc";
    EXPECT_EQ(dialog.m_strUsbProjectPath, path);
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdPath), path);
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdInformation),
              "\"kyx.plc\" file will be created in selected folder.");
    // In project-file mode these controls are hidden, yet kIdBoth is still checked, as the next
    // line expects.
    for (const int id : {CCreateUSBLoaderFileDlg::kIdInclude, CCreateUSBLoaderFileDlg::kIdBoth,
                         CCreateUSBLoaderFileDlg::kIdFolder, CCreateUSBLoaderFileDlg::kIdBrowseFolder})
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsShown()) << id;
    EXPECT_EQ(dialog.IsDlgButtonChecked(CCreateUSBLoaderFileDlg::kIdBoth), 1);

    // A ';' in the chosen name is refused with a message, and the previous path is kept.
    m_dialogs->QueueFileAnswer({true, {g_strProjectFolder + "a;b.plc"}});
    dialog.OnBrowseFile();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid special characters used in filename!"});
    EXPECT_EQ(dialog.m_strUsbProjectPath, path);
    // An upper-case ".PLC" extension is accepted, and the information text follows the new name.
    const std::string chosen = g_strProjectFolder + "Line2.PLC";
    m_dialogs->QueueFileAnswer({true, {chosen}});
    dialog.OnBrowseFile();
    EXPECT_EQ(dialog.m_strUsbProjectPath, chosen);
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdInformation),
              "\"Line2.PLC\" file will be created in selected folder.");
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(dialog, "create-usb-project-file");

    m_dialogs->Clear();
    dialog.OnOK();
    // The message is spelled exactly as the dialog spells it, "Sucessfully".
    EXPECT_EQ(Texts(), std::vector<std::string>{"Sucessfully Created USB Project File.\n" + chosen});
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    const auto codes = RecordedCodes(chosen);
    // The file must hold at least six recorded frames. Code 18 comes first, and 4, 1, 30 come
    // last.
    ASSERT_GE(codes.size(), 6u);
    EXPECT_EQ(codes.front(), 18);
    EXPECT_EQ((std::vector<int>(codes.end() - 3, codes.end())), (std::vector<int>{4, 1, 30}));

    // An existing file is kept when the user says No.
    Bytes before;
    ASSERT_TRUE(plat::ReadWholeFile(chosen, before));
    // A second dialog is aimed at the same file by setting m_strUsbProjectPath directly, without
    // browsing.
    CCreateUSBLoaderFileDlg again(0, m_frame);
    again.OnInitDialog();
    again.m_strUsbProjectPath = chosen;
    m_dialogs->Clear();
    // Answering No to the overwrite question leaves the result unset and the file untouched.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    again.OnOK();
    EXPECT_EQ(Texts(), std::vector<std::string>{"File ( " + chosen +
                                                " ) already exists!\nDo you want to overwrite existing file?"});
    EXPECT_FALSE(again.GetResult().has_value());

    // A run whose files cannot be written is reported, and the old file stays.
    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // With a rename fault injected, the write fails after the Yes answer. The fault is cleared at
    // once so that the reads below work. The result is still IDOK even though the failure is
    // reported.
    plat::InjectFileFault(plat::FileFault::Rename);
    again.OnOK();
    plat::InjectFileFault(plat::FileFault::None);
    // There are at least two messages: the overwrite question and then the failure.
    ASSERT_GE(Texts().size(), 2u);
    EXPECT_EQ(Texts().back(), "Unable to create USB Project File!");
    EXPECT_EQ(again.GetResult(), plat::IDOK);
    Bytes after;
    ASSERT_TRUE(plat::ReadWholeFile(chosen, after));
    EXPECT_EQ(after, before);
    dialog.Hide();
}

TEST_F(UsbLoaderDialogsTest, TheUsbFirmwareFileIsTheScrambledNewestFirmware)
{
    EXPECT_TRUE(m_frame->QueryCommandState(ID_CREATE_USB_FIRMWARE_FILE).enabled);
    // In mode 1 the title, the OK caption and the file label all change, and the path defaults to
    // b3.hex_plc rather than a2.hex_plc.
    CCreateUSBLoaderFileDlg dialog(1, m_frame);
    dialog.OnInitDialog();
    dialog.Show();
    EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "Create USB Firmware File");
    EXPECT_EQ(dialog.GetDlgItemText(plat::IDOK), "Create USB Firmware File");
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdFileLabel), "Select Firmware File :");
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdPath), g_strFirmwareFolder + "b3.hex_plc");
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdFolder), g_strProjectFolder);
    EXPECT_TRUE(dialog.GetDlgItem(CCreateUSBLoaderFileDlg::kIdFolder)->IsShown());
    // The folder edit is shown while its group box stays hidden, and the folder defaults to the
    // project folder.
    EXPECT_FALSE(dialog.GetDlgItem(CCreateUSBLoaderFileDlg::kIdFolderGroup)->IsShown());
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdInformation),
              "\"qvk_fw.mme\"  USB Firmware File will be created in selected folder.");

    // Browsing to a file of another kind is refused, and the preselected firmware path stays.
    m_dialogs->QueueFileAnswer({true, {g_strFirmwareFolder + "notes.txt"}});
    dialog.OnBrowseFile();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid PLC Firmware File!"});
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdPath), g_strFirmwareFolder + "b3.hex_plc");

    const fs::path stick = m_root / "stick";
    fs::create_directories(stick);
    // The handler stands in for the folder browser and checks the title and start folder it is
    // given. It is reset to empty right after, so that it does not leak into later code.
    SetBrowseForFolderHandler([&](const std::string& title, const std::string& start) {
        EXPECT_EQ(title, "Select Folder to Store USB Firmware File.");
        EXPECT_EQ(start, g_strProjectFolder);
        return stick.string();
    });
    dialog.OnBrowseFolder();
    SetBrowseForFolderHandler({});
    // The dialog appends a separator to the folder it was given.
    EXPECT_EQ(dialog.GetDlgItemText(CCreateUSBLoaderFileDlg::kIdFolder), stick.string() + "/");
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(dialog, "create-usb-firmware-file");

    m_dialogs->Clear();
    // A folder of spaces only counts as no folder.
    dialog.SetDlgItemText(CCreateUSBLoaderFileDlg::kIdFolder, "  ");
    dialog.OnOK();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Select folder to create USB Firmware File."});
    // Typed without its separator, the folder still receives the file.
    dialog.SetDlgItemText(CCreateUSBLoaderFileDlg::kIdFolder, stick.string());
    m_dialogs->Clear();
    dialog.OnOK();
    // The output goes to kUsbFirmwareFileName inside the typed folder.
    const std::string output = (stick / kUsbFirmwareFileName).string();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Sucessfully Created USB Firmware File.\n" + output});
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    const std::string reference = (m_root / "reference.mme").string();
    // The reference comes from calling the converter directly on b3.hex_plc, where 0 is success. A
    // byte-equal output shows that the dialog converted exactly the selected file.
    ASSERT_EQ(ConvertSRecordToUsbFirmware(reference, g_strFirmwareFolder + "b3.hex_plc"), 0);
    Bytes made;
    Bytes expected;
    ASSERT_TRUE(plat::ReadWholeFile(output, made));
    ASSERT_TRUE(plat::ReadWholeFile(reference, expected));
    EXPECT_EQ(made, expected);
    dialog.Hide();
}

TEST_F(UsbLoaderDialogsTest, TheCommandsNeedAnOpenProject)
{
    // While a project is open the online manager enables the command. After CloseProject the frame
    // disables both commands.
    EXPECT_TRUE(OnlineManager().IsCommandEnabled(ID_CREATE_USB_PROJECT_FILE));
    m_app->CloseProject();
    EXPECT_FALSE(m_frame->QueryCommandState(ID_CREATE_USB_PROJECT_FILE).enabled);
    EXPECT_FALSE(m_frame->QueryCommandState(ID_CREATE_OEM_PACKAGE).enabled);
}

TEST_F(UsbLoaderDialogsTest, TheMenuCommandsOpenTheirDialogsModally)
{
    struct Case {
        uint32_t command;
        std::string caption;
        const char* shot;
    };
    const Case cases[] = {
        {ID_CREATE_OEM_PACKAGE, "Create OEM Package", "menu-create-oem-package"},
        {ID_CREATE_USB_PROJECT_FILE, "Create USB Project File", "menu-create-usb-project-file"},
        {ID_CREATE_USB_FIRMWARE_FILE, "Create USB Firmware File", "menu-create-usb-firmware-file"},
    };
    // SCOPED_TRACE tags any failure with the case's caption.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::string seen;
        // Once the modal loop runs, the dialog is looked at and cancelled.
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<plat::ui::IdDialog*>(window);
                if (dialog == nullptr || !dialog->IsModal())
                    continue;
                seen = plat::ui::FromWx(dialog->GetTitle());
                plat::ui::testing::SaveWindowShot(*dialog, c.shot);
                dialog->OnCancel();
            }
        });
        ASSERT_TRUE(m_frame->RouteCommand(c.command));
        EXPECT_EQ(seen, c.caption);
    }
}
