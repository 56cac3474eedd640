#pragma once
// The prompt a message import shows for each message number the project has
// already: replace it, replace all, leave it, or leave all.

#include <cstdint>
#include <string>

#include "platform/ui/IdDialog.h"

class CMsgBox : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 435;
    static constexpr int kIdText = 1929;
    static constexpr int kIdReplace = 1398;
    static constexpr int kIdDoNotReplace = 1172;
    static constexpr int kIdReplaceAll = 1171;
    static constexpr int kIdDoNotReplaceAny = 1173;
    static constexpr int kIdEnlarge = 1014;
    static constexpr int kIdText2 = 1844;
    /// The answers.
    enum : int32_t { kAnswerNone = 1, kAnswerReplace = 2, kAnswerReplaceAll = 3, kAnswerDoNotReplace = 4,
                     kAnswerDoNotReplaceAny = 5 };

    explicit CMsgBox(wxWindow* parent = nullptr);

    /// Caption "Replace : Message Number - <n>", the statics emptied, the
    /// four answer buttons shown and the rest hidden.
    bool OnInitDialog() override;

    int32_t m_nAnswer = kAnswerNone;
    int32_t m_nMessageNumber = 0;
    /// The language-1 texts of the message there and of the one imported; shown when given.
    std::string m_strExistingText;
    std::string m_strNewText;

private:
    void OnAnswer(int32_t answer);
};
