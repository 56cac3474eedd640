/*
 * Keeps a case-insensitive tree of settings keys in memory and moves it to and from a line-based
 * INI text. Load parses the file line by line, unescaping section paths, value names and texts,
 * and feeds each surviving value through SetValue, which goes through CreateKey so every ancestor
 * of a key exists too. Save walks the keys in creation order and escapes them back. Keys live in a
 * map under their lower-cased path but keep the spelling first written, and one order counter
 * shared by all creations decides listing and saving order. AppProfile only joins root,
 * application and section into a key path and forwards to the store.
 */
#include "platform/base/Settings.h"

#include "platform/base/File.h"

#include <algorithm>
#include <charconv>
#include <system_error>

// File layout: one section per key, headed by its full path, then one line
// per value in the value's type:
//
//   [Morlaven\Lumbrel\Communication]
//   COM Mode=dword:0
//   COM Port Selection=sz:COM1
//
// Names and texts are escaped (\\ \r \n \t \= \s \xHH) so that every text,
// blanks at either end and control characters included, reads back exactly.
// Key paths use %HH for '%' and control characters, the backslash being the
// level separator.

namespace plat {

namespace {

// Tags that open the stored side of a value line and pick its type; any other tag makes Load skip
// the line.
constexpr std::string_view kIntTag = "dword:";
constexpr std::string_view kTextTag = "sz:";

// Folds only A-Z, so bytes of UTF-8 sequences and other non-ASCII characters compare exactly as
// they are.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), LowerAscii);
    return result;
}

// The lengths are compared first because three-iterator std::equal reads as many characters of b
// as a has.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

/// "A\B\" and "\A\B" name the key "A\B", as the registry takes them.
std::string NormalKey(std::string_view key)
{
    // Only the outer backslashes go; an empty level inside, as in "A\\B", stays and is refused
    // later by IsKeyPathWithinLimits when loading.
    while (!key.empty() && key.front() == '\\')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\')
        key.remove_suffix(1);
    return std::string(key);
}

// DEL counts as a control character too, so it is escaped like the bytes below the blank.
bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

const char kHex[] = "0123456789ABCDEF";

// Writes the prefix and two upper-case hex digits; for example '%' with 0x0A gives "%0A".
void AppendHex(std::string& out, char prefix, unsigned char c)
{
    out += prefix;
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Fails unless both digit positions exist and hold hex digits; at may point at or past the end,
// which the size test covers.
bool ReadHexByte(std::string_view text, size_t at, char& out)
{
    if (at + 2 > text.size())
        return false;
    int high = HexDigit(text[at]);
    int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0)
        return false;
    out = static_cast<char>(high * 16 + low);
    return true;
}

// Only '%' and control characters change; the backslash is kept because it separates levels.
// Example: "a%b" becomes "a%25b".
std::string EscapeKey(std::string_view key)
{
    std::string out;
    for (char c : key) {
        auto u = static_cast<unsigned char>(c);
        if (c == '%' || IsControl(u))
            AppendHex(out, '%', u);
        else
            out += c;
    }
    return out;
}

// A '%' without two hex digits after it fails the whole path, and Load then treats that section
// line as damaged.
bool UnescapeKey(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        char c = 0;
        if (!ReadHexByte(text, i + 1, c))
            return false;
        out += c;
        i += 2;
    }
    return true;
}

/// Escapes a name or text for one line; '=' only matters in names, but
/// escaping it everywhere keeps one rule.
std::string EscapeText(std::string_view text)
{
    std::string out;
    // Both are npos when the text is empty or only blanks.
    const size_t firstSolid = text.find_first_not_of(' ');
    const size_t lastSolid = text.find_last_not_of(' ');
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '\r': out += "\\r"; continue;
        case '\n': out += "\\n"; continue;
        case '\t': out += "\\t"; continue;
        case '=': out += "\\="; continue;
        // Example: "  a b " becomes "\s\sa b\s"; an all-blank text has no solid character, so
        // every blank becomes \s.
        case ' ':
            // Blanks at either end would be trimmed by the reader.
            if (firstSolid == std::string_view::npos || i < firstSolid || i > lastSolid)
                out += "\\s";
            else
                out += ' ';
            continue;
        default:
            break;
        }
        // A name that starts with '[' or ';' would read as a section or a comment.
        if ((i == 0 && (c == '[' || c == ';')) || IsControl(u)) {
            // Example: a name "[x" is written as "\x5Bx"; only position 0 needs this, since a
            // later '[' or ';' cannot start the line.
            out += '\\';
            AppendHex(out, 'x', u);
        } else {
            out += c;
        }
    }
    return out;
}

// Every backslash must start a known escape; a trailing lone backslash, an unknown letter or a bad
// \x fails the whole text, and Load then skips its line.
bool UnescapeText(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // The increment steps past the backslash; reaching the end means the escape has no letter
        // after it.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '=': out += '='; break;
        case 's': out += ' '; break;
        case 'x': {
            char c = 0;
            if (!ReadHexByte(text, i + 1, c))
                return false;
            out += c;
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Trims blanks and tabs only; the \s escape is what lets a text keep its outer blanks through
// this.
std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The registry's own limits on a key path: no empty level, at most 255
// characters a level and 512 levels. A path beyond them names no key, and
// making every key above it would cost the square of its length.
constexpr size_t kMaxKeyLevelLength = 255;
constexpr size_t kMaxKeyLevels = 512;

// Counts levels while scanning; the empty path passes as the root. Example: "A\B" passes with two
// levels, "A\\B" fails at its empty middle level, and a path fails once a 513th level begins
// (levels has reached 512).
bool IsKeyPathWithinLimits(std::string_view key)
{
    if (key.empty())
        return true;
    size_t levels = 0;
    for (size_t start = 0;; ++levels) {
        const size_t end = std::min(key.find('\\', start), key.size());
        if (end == start || end - start > kMaxKeyLevelLength || levels == kMaxKeyLevels)
            return false;
        if (end == key.size())
            return true;
        start = end + 1;
    }
}

/// Position of the first '=' that is not escaped, or npos.
size_t FindSeparator(std::string_view line)
{
    // A backslash always skips the character after it, so "a\=b=sz:x" splits at the second '='.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '=')
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

// ---- SettingsStore ----------------------------------------------------------

bool SettingsStore::Load(const std::filesystem::path& iniPath)
{
    // Everything is reset before reading, so no key of an earlier file survives a new load, even
    // one that fails.
    m_keys.clear();
    m_nextOrder = 0;
    m_path = iniPath;
    m_errorText.clear();

    std::error_code error;
    // Only a file known to be absent counts as an empty store; if exists() itself fails,
    // ReadWholeFile gets to report the problem.
    if (!std::filesystem::exists(iniPath, error) && !error)
        return true;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(iniPath, bytes, &m_errorText))
        return false;

    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A UTF-8 byte-order mark is dropped so that the first line can still be read as a comment or
    // a section.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::string currentKey;
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no '\n': end is npos then and the whole rest is consumed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The '\r' is cut before trimming so CRLF files read like LF ones.
        line = TrimBlanks(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            std::string key;
            // A section line failing any check clears inSection, so the value lines below it are
            // skipped until the next good section; "[A\\B]" with its empty level is dropped with
            // all its values.
            inSection = line.back() == ']' && UnescapeKey(line.substr(1, line.size() - 2), key) &&
                        IsKeyPathWithinLimits(NormalKey(key));
            if (inSection) {
                currentKey = NormalKey(key);
                // Creating the key here lets a section with no values come back as an existing
                // key.
                CreateKey(currentKey);
            }
            continue;
        }
        // Damaged lines (outside a section, without '=', of unknown type or
        // with a broken escape) are skipped; the rest of the file still counts.
        const size_t separator = FindSeparator(line);
        if (!inSection || separator == std::string_view::npos)
            continue;
        std::string name;
        // The name is trimmed before unescaping, so blanks around '=' do not count while \s keeps
        // the intended ones.
        if (!UnescapeText(TrimBlanks(line.substr(0, separator)), name))
            continue;
        const std::string_view stored = TrimBlanks(line.substr(separator + 1));
        Value value;
        if (stored.starts_with(kIntTag)) {
            const std::string_view digits = stored.substr(kIntTag.size());
            // The digits must all be consumed and fit int32_t, so "dword:12x", "dword:" and an
            // out-of-range number are skipped; a leading '-' is accepted.
            const auto [rest, result] = std::from_chars(digits.data(), digits.data() + digits.size(), value.intValue);
            if (result != std::errc() || rest != digits.data() + digits.size() || digits.empty())
                continue;
            value.isInt = true;
        } else if (stored.starts_with(kTextTag)) {
            if (!UnescapeText(stored.substr(kTextTag.size()), value.text))
                continue;
        } else {
            continue;
        }
        // SetValue matches names ignoring case, so a later line with the same name in the same
        // section replaces the earlier value.
        SetValue(currentKey, name, std::move(value));
    }
    return true;
}

bool SettingsStore::Save() const
{
    // m_errorText is mutable so this const method can report what went wrong.
    m_errorText.clear();
    if (m_path.empty()) {
        m_errorText = "Cannot save the settings: no file was given";
        return false;
    }
    // The header is a comment line, which Load skips.
    std::string out = "; name=dword:<number> or name=sz:<text>\n";
    for (const Key* key : KeysInOrder()) {
        // Keys are written even when they hold no values, so empty keys exist again after Load.
        out += "\n[" + EscapeKey(key->name) + "]\n";
        for (const auto& [name, value] : key->values) {
            out += EscapeText(name);
            out += '=';
            if (value.isInt)
                out += std::string(kIntTag) + std::to_string(value.intValue);
            else
                out += std::string(kTextTag) + EscapeText(value.text);
            out += '\n';
        }
    }
    std::error_code error;
    const auto folder = m_path.parent_path();
    // An existing folder is not an error for create_directories; a bare file name has no folder
    // and skips this step.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (error) {
        m_errorText = "Cannot create the folder \"" + folder.string() + "\": " + error.message();
        return false;
    }
    return AtomicReplace(m_path, std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()), &m_errorText);
}

const SettingsStore::Value* SettingsStore::FindValue(const std::string& key, const std::string& name) const
{
    // The key is found by its lower-cased normal path, the name by a linear case-insensitive scan;
    // the first match wins.
    const auto found = m_keys.find(Lower(NormalKey(key)));
    if (found == m_keys.end())
        return nullptr;
    for (const auto& [valueName, value] : found->second.values) {
        if (EqualNoCase(valueName, name))
            return &value;
    }
    return nullptr;
}

// Example: "A\B\C" makes "A", "A\B" and "A\B\C" in that order, each taking the next order number
// only when new; a key already present keeps its first spelling and order. Callers pass a
// normalised path.
SettingsStore::Key& SettingsStore::CreateKey(const std::string& key)
{
    // Like the registry, making a key makes every key above it.
    for (size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1)) {
        const std::string parent = key.substr(0, at);
        auto [entry, added] = m_keys.try_emplace(Lower(parent));
        if (added) {
            entry->second.name = parent;
            entry->second.order = m_nextOrder++;
        }
    }
    auto [entry, added] = m_keys.try_emplace(Lower(key));
    if (added) {
        entry->second.name = key;
        entry->second.order = m_nextOrder++;
    }
    return entry->second;
}

void SettingsStore::SetValue(const std::string& key, const std::string& name, Value value)
{
    // A value with the same name in any case is replaced in place, keeping its position and the
    // first spelling of its name; its type may change with it.
    Key& target = CreateKey(NormalKey(key));
    for (auto& [valueName, stored] : target.values) {
        if (EqualNoCase(valueName, name)) {
            stored = std::move(value);
            return;
        }
    }
    target.values.emplace_back(name, std::move(value));
}

std::vector<const SettingsStore::Key*> SettingsStore::KeysInOrder() const
{
    std::vector<const Key*> keys;
    keys.reserve(m_keys.size());
    for (const auto& entry : m_keys)
        keys.push_back(&entry.second);
    // Order numbers are unique because m_nextOrder only grows; gaps left by deleted keys do not
    // affect the sort.
    std::sort(keys.begin(), keys.end(), [](const Key* a, const Key* b) { return a->order < b->order; });
    return keys;
}

int32_t SettingsStore::GetInt(const std::string& key, const std::string& name, int32_t defaultValue) const
{
    const Value* value = FindValue(key, name);
    // A value stored as text gives the default here even when the text is a number, and GetString
    // does the same for int values.
    return value && value->isInt ? value->intValue : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& name,
                                     const std::string& defaultValue) const
{
    const Value* value = FindValue(key, name);
    return value && !value->isInt ? value->text : defaultValue;
}

bool SettingsStore::HasValue(const std::string& key, const std::string& name) const
{
    // True for a value of either type; the key existing on its own is not enough.
    return FindValue(key, name) != nullptr;
}

void SettingsStore::WriteInt(const std::string& key, const std::string& name, int32_t value)
{
    Value stored;
    stored.isInt = true;
    stored.intValue = value;
    SetValue(key, name, std::move(stored));
}

void SettingsStore::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    Value stored;
    stored.text = value;
    SetValue(key, name, std::move(stored));
}

void SettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    // The key stays even when its last value goes, so KeyExists still reports it.
    const auto found = m_keys.find(Lower(NormalKey(key)));
    if (found == m_keys.end())
        return;
    auto& values = found->second.values;
    std::erase_if(values, [&](const auto& entry) { return EqualNoCase(entry.first, name); });
}

bool SettingsStore::KeyExists(const std::string& key) const
{
    const std::string normal = NormalKey(key);
    // The empty path is the root and always exists.
    return normal.empty() || m_keys.contains(Lower(normal));
}

std::vector<std::string> SettingsStore::SubKeys(const std::string& key) const
{
    const std::string normal = NormalKey(key);
    // Example: for "A" the prefix "a\" lists "A\B" but neither "A\B\C", which has a further
    // backslash, nor "AB"; for the root the prefix is empty and only top-level paths, those
    // without a backslash, are listed.
    const std::string prefix = normal.empty() ? std::string() : Lower(normal) + "\\";
    std::vector<std::string> names;
    for (const Key* entry : KeysInOrder()) {
        const std::string lowered = Lower(entry->name);
        if (lowered.size() > prefix.size() && lowered.starts_with(prefix) &&
            lowered.find('\\', prefix.size()) == std::string::npos)
            names.push_back(entry->name.substr(prefix.size()));
    }
    return names;
}

bool SettingsStore::DeleteKeyTree(const std::string& key)
{
    const std::string normal = Lower(NormalKey(key));
    // The empty path is the root, which holds every key, so everything goes.
    if (normal.empty()) {
        m_keys.clear();
        return true;
    }
    // The trailing backslash keeps "ab" when "a" is deleted while taking "a\b" and everything
    // deeper; the result is true whether or not anything matched.
    const std::string below = normal + "\\";
    std::erase_if(m_keys, [&](const auto& entry) { return entry.first == normal || entry.first.starts_with(below); });
    return true;
}

void SettingsStore::DeleteKeysWithPrefix(const std::string& key, const std::string& prefix)
{
    // Gathered first, then deleted, so that deleting never disturbs the listing.
    const std::string normal = NormalKey(key);
    std::vector<std::string> doomed;
    for (const std::string& name : SubKeys(normal)) {
        // An empty prefix matches every direct subkey.
        if (StartsWithNoCase(name, prefix))
            doomed.push_back(normal.empty() ? name : normal + "\\" + name);
    }
    for (const std::string& path : doomed)
        DeleteKeyTree(path);
}

// ---- AppProfile -------------------------------------------------------------

AppProfile::AppProfile(SettingsStore& store, std::string registryRoot, std::string applicationName)
    : m_store(store), m_root(std::move(registryRoot)), m_application(std::move(applicationName))
{
}

std::string AppProfile::SectionKey(const std::string& section) const
{
    std::string key = m_root;
    // Empty parts are skipped together with their separator: root "R", application "App" and
    // section "" give "R\App", and an empty root gives "App\Sec".
    for (const std::string* part : {&m_application, &section}) {
        if (part->empty())
            continue;
        if (!key.empty())
            key += '\\';
        key += *part;
    }
    return key;
}

int32_t AppProfile::GetProfileInt(const std::string& section, const std::string& name, int32_t def) const
{
    return m_store.GetInt(SectionKey(section), name, def);
}

std::string AppProfile::GetProfileString(const std::string& section, const std::string& name,
                                         const std::string& def) const
{
    return m_store.GetString(SectionKey(section), name, def);
}

void AppProfile::WriteProfileInt(const std::string& section, const std::string& name, int32_t value)
{
    m_store.WriteInt(SectionKey(section), name, value);
}

void AppProfile::WriteProfileString(const std::string& section, const std::string& name, const std::string& value)
{
    m_store.WriteString(SectionKey(section), name, value);
}

}  // namespace plat
