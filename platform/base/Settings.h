#pragma once
// The settings store in the registry's place: a tree of keys, each with named
// values of type int or text, kept in an INI file under the user's config
// folder. Key paths use a backslash between levels, as the registry does
// ("Morlaven\\Lumbrel\\Communication\\Ethernet"); names compare ignoring case,
// as registry names do. Reads never fail: a missing value gives the default.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class SettingsStore {
public:
    SettingsStore() = default;

    /// Reads the INI file. A missing file is an empty store (true); a damaged
    /// line is skipped. The path is kept for Save().
    bool Load(const std::filesystem::path& iniPath);
    /// Writes the whole store back by atomic replace; false keeps the old file.
    [[nodiscard]] bool Save() const;
    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }
    /// What the last failed Load() or Save() ran into.
    [[nodiscard]] const std::string& ErrorText() const { return m_errorText; }

    [[nodiscard]] int32_t GetInt(const std::string& key, const std::string& name, int32_t defaultValue) const;
    [[nodiscard]] std::string GetString(const std::string& key, const std::string& name,
                                        const std::string& defaultValue) const;
    [[nodiscard]] bool HasValue(const std::string& key, const std::string& name) const;
    void WriteInt(const std::string& key, const std::string& name, int32_t value);
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    void DeleteValue(const std::string& key, const std::string& name);

    [[nodiscard]] bool KeyExists(const std::string& key) const;
    /// Names of the keys directly below key, in stored order.
    [[nodiscard]] std::vector<std::string> SubKeys(const std::string& key) const;
    /// Deletes the key and everything below it; true when it is gone or never existed.
    bool DeleteKeyTree(const std::string& key);
    /// Deletes every key directly below key whose name begins with prefix
    /// (ignoring case), with everything below them.
    void DeleteKeysWithPrefix(const std::string& key, const std::string& prefix);

private:
    struct Value {
        bool isInt = false;
        int32_t intValue = 0;
        std::string text;
    };
    struct Key {
        std::string name;  // as first written
        std::vector<std::pair<std::string, Value>> values;
        uint64_t order = 0;  // creation order, for listing and saving
    };
    [[nodiscard]] const Value* FindValue(const std::string& key, const std::string& name) const;
    Key& CreateKey(const std::string& key);
    void SetValue(const std::string& key, const std::string& name, Value value);
    [[nodiscard]] std::vector<const Key*> KeysInOrder() const;

    // Keyed by the lower-cased full path.
    std::map<std::string, Key> m_keys;
    std::filesystem::path m_path;
    uint64_t m_nextOrder = 0;
    mutable std::string m_errorText;
};

/// The application profile: values under <root>\<application>\<section>, the
/// empty section standing for the application key itself.
class AppProfile {
public:
    AppProfile(SettingsStore& store, std::string registryRoot, std::string applicationName);

    [[nodiscard]] int32_t GetProfileInt(const std::string& section, const std::string& name, int32_t def) const;
    [[nodiscard]] std::string GetProfileString(const std::string& section, const std::string& name,
                                               const std::string& def = {}) const;
    void WriteProfileInt(const std::string& section, const std::string& name, int32_t value);
    void WriteProfileString(const std::string& section, const std::string& name, const std::string& value);

    /// Full key path of a section ("<root>\<application>[\<section>]").
    [[nodiscard]] std::string SectionKey(const std::string& section) const;
    [[nodiscard]] SettingsStore& Store() { return m_store; }
    [[nodiscard]] const std::string& RegistryRoot() const { return m_root; }

private:
    SettingsStore& m_store;
    std::string m_root;
    std::string m_application;
};

}  // namespace plat
