#pragma once
// The program language: English built in, Spanish from the language file
// "Tarvo_Res.lang" in the program folder's "lang/" folder, loaded on first
// use and kept until the end of the run. The choice is never stored.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

enum ProgramLanguage : int32_t {
    PROGRAM_LANGUAGE_ENGLISH = 0,
    PROGRAM_LANGUAGE_SPANISH = 1,
};

/// 0 English, 1 Spanish; 0 at every start.
extern int32_t g_nProgramLanguage;

/// The texts of one language file: strings by id, menu commands by id and
/// popup names by their English text.
class CLanguageResources {
public:
    /// Reads a language file. Lines: "S<tab>id<tab>text", "M<tab>id<tab>text",
    /// "P<tab>English popup<tab>text"; '#' starts a comment line; "\t", "\n"
    /// and "\\" in a text stand for tab, line break and backslash. A damaged
    /// line refuses the whole file with the line number in errorText.
    [[nodiscard]] bool Load(const std::filesystem::path& path, std::string* errorText = nullptr);

    [[nodiscard]] std::optional<std::string> String(uint32_t id) const;
    [[nodiscard]] std::optional<std::string> MenuText(uint32_t commandId) const;
    [[nodiscard]] std::optional<std::string> PopupText(const std::string& english) const;

private:
    std::map<uint32_t, std::string> m_strings;
    std::map<uint32_t, std::string> m_menuTexts;
    std::map<std::string, std::string> m_popups;
};

/// The language file's name, and its path beside the program.
inline constexpr const char* kLanguageFileName = "Tarvo_Res.lang";
[[nodiscard]] std::filesystem::path LanguageFilePath();

/// Loads the language file when it is not loaded yet; true when it is loaded.
bool LoadLanguageResources();
[[nodiscard]] bool LanguageResourcesLoaded();
/// Makes texts come from the language file (true) or the built-in English.
/// Without a loaded file the built-in texts stay in force.
void UseLanguageResources(bool use);
[[nodiscard]] bool UsingLanguageResources();
/// Frees the language file's texts (at exit).
void FreeLanguageResources();

/// A string of the string table in the current language.
[[nodiscard]] std::string LoadResString(uint32_t id);
/// A menu command's text in the current language (english when it has none).
[[nodiscard]] std::string TranslateMenuText(uint32_t commandId, const std::string& english);
[[nodiscard]] std::string TranslatePopupText(const std::string& english);
