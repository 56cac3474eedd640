/*
 * Tests SettingsStore, which holds values under backslash-separated keys and saves them as [key]
 * sections with lines such as name=sz:text or name=dword:number, and AppProfile, which maps
 * sections below a company and application key. Key and value names match regardless of case.
 * Reloaded saves a store and loads the file into a new one, so every check after it sees only what
 * survived the file format. Damaged lines are skipped on load instead of failing it.
 */
#include "platform/base/Settings.h"
#include "platform/base/File.h"
#include "platform/base/testing/TempDir.h"

#include <gtest/gtest.h>
#include <climits>

namespace plat {
namespace {

using testkit::TempDir;

constexpr const char* kKey = "Morlaven\\Lumbrel\\Communication\\Ethernet";

SettingsStore Reloaded(const SettingsStore& store)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(store.Save()) << store.ErrorText();
    SettingsStore again;
    EXPECT_TRUE(again.Load(store.Path()));
    return again;
}

TEST(SettingsStore, IntsAndTrickyTextsRoundTripThroughTheFile)
{
    TempDir dir;
    SettingsStore store;
    // Save later has to create the missing folders, since Reloaded expects it to succeed.
    ASSERT_TRUE(store.Load(dir.Path() / "sub" / "folder" / "settings.ini"));  // missing: empty store

    // Both ends of the 32-bit range must be written and parsed back without overflow.
    const int32_t ints[] = {0, -1, 49999, INT32_MIN, INT32_MAX};
    for (int32_t i : ints)
        store.WriteInt(kKey, "Int " + std::to_string(i), i);
    // Each text would break a naive line format: surrounding spaces, backslashes, separators, line
    // breaks, section and comment markers, text resembling an escape or a type tag, an embedded
    // zero and control bytes.
    const std::string texts[] = {
        "", " ", "  lead", "trail  ", "a\\b\\", "x=y==", "line1\r\nline2\n", "\ttab\t",
        "\xE2\x82\xAC \xC3\xBC \xF0\x9F\x98\x80", "[not a section]", ";not a comment", "\\x41 \\s %20",
        std::string("nul\0inside", 10), "\x01\x7F", "dword:5", "AT&F0+IPR=38400;S0=1&D0&C0&K0&W0",
    };
    for (size_t i = 0; i < std::size(texts); ++i)
        store.WriteString(kKey, "Text " + std::to_string(i), texts[i]);
    // Value names with spaces, separators and markers, and an empty name, must survive too, under
    // a key that itself contains markers.
    const std::string names[] = {" blank name ", "has=equals", "[bracket", ";semi", "back\\slash", ""};
    for (const std::string& name : names)
        store.WriteString("Morlaven\\%odd key ;[x]", name, "v:" + name);

    const SettingsStore again = Reloaded(store);
    for (int32_t i : ints)
        EXPECT_EQ(again.GetInt(kKey, "Int " + std::to_string(i), 7), i);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(again.GetString(kKey, "Text " + std::to_string(i), "default"), texts[i]) << i;
    for (const std::string& name : names)
        EXPECT_EQ(again.GetString("Morlaven\\%odd key ;[x]", name, "missing"), "v:" + name) << name;
}

TEST(SettingsStore, NamesIgnoreCaseKeepFirstSpellingAndOrder)
{
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Load(dir.Path() / "settings.ini"));
    store.WriteString("Morlaven\\Lumbrel\\Communication", "Group And Unit Value", "4097");
    // Key and name differ only in case, so this updates the same value: the text changes but the
    // first spelling stays.
    store.WriteString("MORLAVEN\\lumbrel\\communication", "Group and Unit Value", "4098");
    store.WriteInt("Morlaven\\Lumbrel\\Communication", "COM Mode", 2);
    store.WriteInt("Morlaven\\Lumbrel\\Lad System Attribute", "RungColor", 0xF0F0F0);

    EXPECT_EQ(store.GetString("morlaven\\LUMBREL\\Communication", "group and unit value", ""), "4098");
    EXPECT_TRUE(store.KeyExists("morlaven\\lumbrel"));
    // SubKeys lists children in the order they were made, with their first spelling.
    EXPECT_EQ(store.SubKeys("Morlaven\\Lumbrel"), (std::vector<std::string>{"Communication", "Lad System Attribute"}));
    ASSERT_TRUE(store.Save());

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(store.Path(), bytes));
    const std::string file(bytes.begin(), bytes.end());
    const size_t section = file.find("[Morlaven\\Lumbrel\\Communication]\n");
    // Each value is a name=sz:text or name=dword:decimal line after its section header.
    const size_t group = file.find("Group And Unit Value=sz:4098\n");
    const size_t mode = file.find("COM Mode=dword:2\n");
    ASSERT_NE(section, std::string::npos) << file;
    ASSERT_NE(group, std::string::npos) << file;
    ASSERT_NE(mode, std::string::npos) << file;
    // Values keep their insertion order within a section.
    EXPECT_LT(section, group);
    EXPECT_LT(group, mode);
    EXPECT_EQ(file.find("MORLAVEN"), std::string::npos);
}

TEST(SettingsStore, TypeMismatchAndMissingValuesGiveTheDefault)
{
    SettingsStore store;
    store.WriteString("A", "Port Number", "502");
    store.WriteInt("A", "COM Port Selection", 1);
    // A value of the other type reads as missing, so the default is returned and "502" is not
    // converted.
    EXPECT_EQ(store.GetInt("A", "Port Number", 49999), 49999);
    EXPECT_EQ(store.GetString("A", "COM Port Selection", "COM1"), "COM1");
    EXPECT_EQ(store.GetInt("B", "x", -1), -1);
    EXPECT_TRUE(store.HasValue("a", "port number"));
    store.WriteInt("A", "PORT NUMBER", 502);  // a write changes the type, as the registry does
    EXPECT_EQ(store.GetInt("A", "Port Number", 0), 502);
    store.DeleteValue("a", "port NUMBER");
    EXPECT_FALSE(store.HasValue("A", "Port Number"));
    EXPECT_FALSE(store.Save());  // no file given
}

TEST(SettingsStore, DamagedLinesAreSkipped)
{
    TempDir dir;
    const auto path = dir.Path() / "settings.ini";
    // A BOM, CR LF endings and spaces around name and value are accepted; a value before any
    // section, a line without '=', a dword beyond 32 bits or with trailing junk, an unknown type
    // tag and a bad escape are each skipped, and values after an unclosed header are dropped until
    // the next valid header.
    const std::string text =
        "\xEF\xBB\xBF" "orphan=sz:before any section\n"
        "[Root\\App]\r\n"
        "Good=dword:12\r\n"
        "no separator here\n"
        "Overflow=dword:99999999999\n"
        "NotANumber=dword:12x\n"
        "Unknown=qword:1\n"
        "BadEscape=sz:a\\qb\n"
        "  Spaced Name  =  sz:kept  \n"
        "[Broken\n"
        "Lost=sz:its section is unknown\n"
        "[Root\\App]\n"
        "Later=sz:still read\n";
    ASSERT_TRUE(AtomicReplace(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    SettingsStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_EQ(store.GetInt("Root\\App", "Good", 0), 12);
    EXPECT_EQ(store.GetString("Root\\App", "Spaced Name", ""), "kept");
    EXPECT_EQ(store.GetString("Root\\App", "Later", ""), "still read");
    for (const char* name : {"orphan", "Overflow", "NotANumber", "Unknown", "BadEscape", "Lost"})
        EXPECT_FALSE(store.HasValue("Root\\App", name)) << name;
    // Only Root exists at the top: the broken header and the orphan value made no key.
    EXPECT_EQ(store.SubKeys(""), std::vector<std::string>{"Root"});
}

TEST(SettingsStore, SectionsBeyondTheRegistryKeyLimitsAreSkipped)
{
    const auto levels = [](size_t count, const std::string& level) {
        std::string path = level;
        for (size_t i = 1; i < count; ++i)
            path += "\\" + level;
        return path;
    };
    struct Case {
        std::string key;
        bool kept;
    };
    // One level may have 255 characters and a key 512 levels; a longer level, more levels or an
    // empty level between two backslashes makes the whole section skipped.
    const Case cases[] = {
        {std::string(255, 'k'), true},
        {"Root\\" + std::string(256, 'k'), false},
        {levels(512, "L"), true},
        {levels(513, "L"), false},
        {"Root\\\\Empty", false},
        {levels(2000, "M"), false},
    };
    TempDir dir;
    const auto path = dir.Path() / "settings.ini";
    std::string text;
    for (const Case& c : cases)
        text += "[" + c.key + "]\nValue=dword:1\n";
    text += "[Root\\After]\nValue=dword:2\n";
    ASSERT_TRUE(AtomicReplace(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    SettingsStore store;
    ASSERT_TRUE(store.Load(path));
    for (const Case& c : cases)
        EXPECT_EQ(store.HasValue(c.key, "Value"), c.kept) << c.key.substr(0, 20) << "... " << c.key.size();
    EXPECT_FALSE(store.KeyExists("M"));  // no key above a refused one is made
    // A refused section does not end the parse; the next section still loads.
    EXPECT_EQ(store.GetInt("Root\\After", "Value", 0), 2);
}

TEST(SettingsStore, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Load(dir.Path() / "settings.ini"));
    store.WriteInt("K", "v", 1);
    ASSERT_TRUE(store.Save());
    store.WriteInt("K", "v", 2);
    InjectFileFault(FileFault::Rename);
    // The failed rename leaves the file from the first save in place.
    EXPECT_FALSE(store.Save());
    EXPECT_NE(store.ErrorText().find("settings.ini"), std::string::npos);
    SettingsStore again;
    ASSERT_TRUE(again.Load(store.Path()));
    EXPECT_EQ(again.GetInt("K", "v", 0), 1);
}

TEST(SettingsStore, DeletingKeysByTreeAndPrefixAtAnyLevel)
{
    SettingsStore store;
    store.WriteInt("Morlaven Programming Software Version 1.2\\Settings", "a", 1);
    store.WriteInt("morlaven programming software version 2.0", "a", 1);
    store.WriteInt("Morlaven\\Lumbrel\\QvToolbars\\Standard", "a", 1);
    store.WriteInt("Morlaven\\Lumbrel\\QvToolbarsExtra", "a", 1);
    store.WriteInt("Morlaven\\Lumbrel\\Recent Projects", "a", 1);
    store.WriteInt("Morlaven\\Other", "a", 1);

    // Top-level keys starting with the prefix are removed regardless of case, here both version
    // keys.
    store.DeleteKeysWithPrefix("", "Morlaven Programming Software Version");
    EXPECT_EQ(store.SubKeys(""), std::vector<std::string>{"Morlaven"});

    // The prefix also catches QvToolbarsExtra, and QvToolbars goes with its subkey Standard.
    store.DeleteKeysWithPrefix("morlaven\\LUMBREL", "qvtoolbars");
    EXPECT_EQ(store.SubKeys("Morlaven\\Lumbrel"), std::vector<std::string>{"Recent Projects"});
    EXPECT_FALSE(store.KeyExists("Morlaven\\Lumbrel\\QvToolbars\\Standard"));

    // The key goes with its values and subkeys; deleting a key that is not there also succeeds.
    EXPECT_TRUE(store.DeleteKeyTree("Morlaven\\Lumbrel"));
    EXPECT_TRUE(store.DeleteKeyTree("Morlaven\\Never There"));
    EXPECT_FALSE(store.KeyExists("Morlaven\\Lumbrel"));
    EXPECT_FALSE(store.HasValue("Morlaven\\Lumbrel\\Recent Projects", "a"));
    EXPECT_EQ(store.GetInt("Morlaven\\Other", "a", 0), 1);

    // The empty key is the root, so this clears the whole store.
    EXPECT_TRUE(store.DeleteKeyTree(""));
    EXPECT_TRUE(store.SubKeys("").empty());
}

TEST(AppProfile, SectionsMapBelowTheApplicationKey)
{
    SettingsStore store;
    AppProfile profile(store, "Morlaven", "Lumbrel");
    // An empty section gives the application key itself; any other is appended below it.
    EXPECT_EQ(profile.SectionKey(""), "Morlaven\\Lumbrel");
    EXPECT_EQ(profile.SectionKey("Communication\\Modem"), "Morlaven\\Lumbrel\\Communication\\Modem");

    profile.WriteProfileString("", "Version", "1.0");
    profile.WriteProfileInt("Communication\\Modem", "Device ID", -1);
    EXPECT_EQ(store.GetString("Morlaven\\Lumbrel", "Version", ""), "1.0");
    // Profile lookups ignore case like the store.
    EXPECT_EQ(profile.GetProfileInt("communication\\modem", "device id", 0), -1);
    EXPECT_EQ(profile.GetProfileString("Communication", "COM Port Selection", "COM1"), "COM1");
    // Without a default, a missing string reads as empty.
    EXPECT_EQ(profile.GetProfileString("Communication", "Missing"), "");
}

}  // namespace
}  // namespace plat
