/*
 * Lets texts come from an optional language file instead of the built-in string table and the
 * English menu texts passed in. The file is read once into a process-wide object. Translation
 * applies only after UseLanguageResources(true) and a successful load, and each lookup falls back
 * to the given or built-in text when the file has no entry. FreeLanguageResources switches use off
 * and drops the loaded table, so a later LoadLanguageResources reads the file again.
 */
#include "app/ui/ProgramLanguage.h"

#include <fstream>
#include <memory>
#include <vector>

#include "app/Globals.h"
#include "platform/base/StringTable.h"

int32_t g_nProgramLanguage = PROGRAM_LANGUAGE_ENGLISH;

namespace {

std::unique_ptr<CLanguageResources> g_pLanguageResources;
bool g_bUseLanguageResources = false;

// A backslash followed by t becomes a tab and one followed by n becomes a newline. Any other
// character after a backslash is kept on its own, so two backslashes give one. A backslash at the
// very end of the text is kept as it is.
std::string Unescape(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            result += next == 't' ? '\t' : (next == 'n' ? '\n' : next);
            continue;
        }
        result += text[i];
    }
    return result;
}

std::optional<uint32_t> ParseId(const std::string& text)
{
    // Ten digits top out at 9999999999, which fits in 64 bits, so the sum below cannot overflow.
    // Values above 32 bits are rejected afterwards: "4294967296" gives nothing, "4294967295" is
    // accepted.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

template <class Key>
std::optional<std::string> Lookup(const std::map<Key, std::string>& map, const Key& key)
{
    const auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

}  // namespace

// Every data line has the form kind, tab, key, tab, text, for example "S\t12\tHello", which stores
// "Hello" as string 12. Entries go into a local object that replaces this one only when the whole
// file has parsed. A damaged line therefore leaves the earlier contents untouched. When a key
// appears twice, the later line wins.
bool CLanguageResources::Load(const std::filesystem::path& path, std::string* errorText)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errorText != nullptr)
            *errorText = "cannot open " + path.string();
        return false;
    }
    CLanguageResources loaded;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Strips the carriage return that CRLF files leave in front of the newline.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
        // The first tab must be at index 1, so the kind is exactly one character. The text is
        // everything after the second tab, so it may hold further tabs.
        if (tab2 == std::string::npos || tab1 != 1) {
            if (errorText != nullptr)
                *errorText = path.string() + ": line " + std::to_string(lineNumber) + " is damaged";
            return false;
        }
        const std::string key = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string text = Unescape(line.substr(tab2 + 1));
        const char kind = line[0];
        const std::optional<uint32_t> id = ParseId(key);
        if (kind == 'S' && id)
            loaded.m_strings[*id] = text;
        else if (kind == 'M' && id)
            loaded.m_menuTexts[*id] = text;
        else if (kind == 'P' && !key.empty())
            loaded.m_popups[Unescape(key)] = text;
        else {
            if (errorText != nullptr)
                *errorText = path.string() + ": line " + std::to_string(lineNumber) + " is damaged";
            return false;
        }
    }
    *this = std::move(loaded);
    return true;
}

std::optional<std::string> CLanguageResources::String(uint32_t id) const { return Lookup(m_strings, id); }
std::optional<std::string> CLanguageResources::MenuText(uint32_t commandId) const
{
    return Lookup(m_menuTexts, commandId);
}
std::optional<std::string> CLanguageResources::PopupText(const std::string& english) const
{
    return Lookup(m_popups, english);
}

std::filesystem::path LanguageFilePath()
{
    return std::filesystem::path(g_strProgramFolder) / "lang" / kLanguageFileName;
}

bool LoadLanguageResources()
{
    // Once a load has succeeded, later calls return true without reading the file again.
    if (g_pLanguageResources)
        return true;
    auto resources = std::make_unique<CLanguageResources>();
    if (!resources->Load(LanguageFilePath()))
        return false;
    g_pLanguageResources = std::move(resources);
    return true;
}

bool LanguageResourcesLoaded() { return g_pLanguageResources != nullptr; }

void UseLanguageResources(bool use) { g_bUseLanguageResources = use; }

// Both the flag and a loaded table are required, so switching use on before a successful load
// still leaves every lookup on the built-in texts.
bool UsingLanguageResources() { return g_bUseLanguageResources && g_pLanguageResources; }

void FreeLanguageResources()
{
    g_bUseLanguageResources = false;
    g_pLanguageResources.reset();
}

std::string LoadResString(uint32_t id)
{
    if (UsingLanguageResources())
        if (auto text = g_pLanguageResources->String(id))
            return *text;
    return plat::StringTable::Instance().Load(id);
}

std::string TranslateMenuText(uint32_t commandId, const std::string& english)
{
    if (UsingLanguageResources())
        if (auto text = g_pLanguageResources->MenuText(commandId))
            return *text;
    return english;
}

std::string TranslatePopupText(const std::string& english)
{
    if (UsingLanguageResources())
        if (auto text = g_pLanguageResources->PopupText(english))
            return *text;
    return english;
}
