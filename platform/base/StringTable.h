#pragma once
// The program's string table: texts by numeric id. Each subsystem keeps the
// texts it shows in its own table and registers it at start-up; the merged
// table refuses one id with two different texts.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct StringEntry {
    uint32_t id;
    const char* text;  ///< UTF-8
};

/// A clash found while merging: one id with two different texts.
struct StringClash {
    uint32_t id;
    std::string owner1, text1;
    std::string owner2, text2;
};

class StringTable {
public:
    /// The program's one table.
    static StringTable& Instance();

    /// Adds a subsystem's texts under the owner's name. The same id with the
    /// same text again is fine; with another text it is a clash: the first
    /// text stays and the clash is kept for Clashes().
    void Register(std::string_view owner, std::span<const StringEntry> entries);

    /// The text of an id, or nothing when the id has none.
    [[nodiscard]] std::optional<std::string> Find(uint32_t id) const;
    /// The text of an id, or an empty text when the id has none.
    [[nodiscard]] std::string Load(uint32_t id) const;
    [[nodiscard]] const std::vector<StringClash>& Clashes() const { return m_clashes; }
    [[nodiscard]] size_t Size() const;
    void Clear();

private:
    struct Item {
        std::string text;
        std::string owner;
    };
    std::vector<std::pair<uint32_t, Item>> m_items;  // sorted by id
    std::vector<StringClash> m_clashes;
    mutable std::mutex m_mutex;
};

}  // namespace plat
