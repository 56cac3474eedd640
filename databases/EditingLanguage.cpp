/*
 * Keeps the editing language in a function-local static that starts at 1, builds the numbered
 * language choices and picks the language a list shows.
 */
#include "databases/EditingLanguage.h"

#include "app/AppMessages.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectLifecycle.h"

int32_t& CurrentEditingLanguage()
{
    static int32_t language = 1;
    return language;
}

std::vector<std::string> EditingLanguageChoices()
{
    const CProjectAttributes& attributes = AppProjectAttributes();
    std::vector<std::string> choices;
    for (size_t i = 0; i < CProjectAttributes::kLanguageCount; ++i)
        choices.push_back(FormatString("%d - ", static_cast<int>(i + 1)) + attributes.m_strLanguageNames[i]);
    return choices;
}

int32_t ListedLanguage(int32_t languageCount)
{
    const int32_t current = CurrentEditingLanguage();
    // A message with fewer languages falls back to language 1: editing language 3 with
    // languageCount 2 gives 1.
    return languageCount >= current ? current : 1;
}
