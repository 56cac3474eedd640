#pragma once
// The log-data-to-file page: the file's name (the text of a string tag or a
// fixed name) and what is appended to it, when a record is logged, the
// status and file-size tags, and the up to ten tags of each record.

#include "ladder/elements/DataLogElements.h"
#include "ladder/pages/LoggedTagsPage.h"

class CLadDataLogToFilePage : public CLadLoggedTagsPage {
public:
    static constexpr int kDialogId = 832;
    static constexpr int kIdTagBased = 3830;
    static constexpr int kIdFixed = 3831;
    static constexpr int kIdBaseName = 3832;
    static constexpr int kIdFixedName = 3833;
    static constexpr int kIdMonth = 3834;
    static constexpr int kIdDay = 3835;
    static constexpr int kIdHour = 3836;
    static constexpr int kIdLogType = 3837;
    static constexpr int kIdInterval = 3838;
    static constexpr int kIdTimeUnit = 3839;
    static constexpr int kIdEvent = 3840;
    static constexpr int kIdStatus = 3841;
    static constexpr int kIdFileSize = 3842;
    static constexpr int kIdTimeValue = 3843;
    static constexpr int kIdLogDate = 3844;
    static constexpr int kIdLogTime = 3845;

    /// The available tags of the page.
    class CLadDataLogToFileListCtrl : public CLadLoggedTagListCtrl {};

    explicit CLadDataLogToFilePage(wxWindow* book);
    bool OnApply() override;

    [[nodiscard]] CLadDrawDataLogToFile* Element() const;
    /// "Tag Based" or "Fixed" clicked: the name control that goes with it is enabled.
    void ApplyNameRule();
    /// The log type was chosen: it is written at once, the interval follows it.
    void OnLogTypeChanged();

protected:
    void InitPage() override;
    [[nodiscard]] std::array<CLadLoggedTag, kMaxLoggedTags>* Slots() const override;
    [[nodiscard]] uint8_t* SlotCount() const override;

private:
    CTagControl* m_pTagControl = nullptr;
};
