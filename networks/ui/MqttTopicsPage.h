#pragma once
// The "MQTT Topics" page of the "MQTT Setup" sheet and its modeless "Topic"
// dialog. Rows find their topic through the topic ID in their item data, so
// that sorting the rows leaves the working list in its order.

#include <cstdint>
#include <functional>
#include <vector>

#include "networks/MqttConfiguration.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/IdSheet.h"
#include "platform/ui/QvListCtrls.h"

namespace plat::ui {
class CQvProgressDlg;
}

class CMqttTopicsPage;

/// "Topic" (dialog 105).
class CMqttTopicEntryDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 105;
    static constexpr int kIdName = 1000, kIdAtMostOnce = 1012, kIdAtLeastOnce = 1013, kIdRetain = 1161;
    static constexpr size_t kNameLimit = 64;

    explicit CMqttTopicEntryDlg(CMqttTopicsPage& page);

    bool OnInitDialog() override;
    /// Fills the dialog for the edit index.
    void LoadTopic();
    /// Stores the topic; the dialog stays open.
    void OnOK() override;
    /// The page forgets the dialog, which is destroyed.
    void OnCancel() override;

    MqttTopic m_topic;
    int m_nEditIndex = -1;

private:
    CMqttTopicsPage& m_page;
};

/// "MQTT Topics" (dialog 104).
class CMqttTopicsPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 104;
    static constexpr int kIdList = 1653, kIdAdd = 1171, kIdEdit = 1172, kIdDelete = 1173;
    static constexpr int kIdMenuAddEdit = 32986, kIdMenuDelete = 32987;
    static constexpr size_t kMaxTopics = 100;

    class CMqttTopicsListCtrl : public plat::ui::CSortListCtrl {
    public:
        [[nodiscard]] bool CanSortColumn(int column) const override { return column >= 1 && column <= 3; }
    };

    explicit CMqttTopicsPage(wxWindow* book);
    ~CMqttTopicsPage() override;

    bool OnInitDialog() override;
    /// Writes the topic at the list index into its row (found by its ID),
    /// appending a row when it has none.
    void FillRow(size_t index);
    void UpdateButtons();
    [[nodiscard]] bool IsTopicUsedInLadder(uint32_t topicId) const;
    /// Opens or retargets the topic dialog on the first selected row (to add
    /// when adding or nothing is selected).
    void OpenTopicDialog(bool add, bool force);
    void DeleteSelectedTopics();
    /// The single click of the list: retargets an open dialog.
    void OnListClick();
    /// The topic section of an export, one progress step per topic.
    [[nodiscard]] std::string ExportTopics(plat::ui::CQvProgressDlg* progress) const;
    /// One topic line of an import; the error text, empty on success.
    [[nodiscard]] std::string ImportTopicLine(const std::string& line);

    /// The list index of a row's topic; -1 when none.
    [[nodiscard]] int TopicIndexOfRow(long row) const;
    /// The row that shows the topic at the list index; -1 when none.
    [[nodiscard]] long RowOfTopic(size_t index) const;
    [[nodiscard]] long FirstSelectedRow() const;

    [[nodiscard]] CMqttTopicsListCtrl* List() const { return m_pList; }
    [[nodiscard]] CMqttTopicEntryDlg* TopicDialog() const { return m_pTopicDlg; }
    void ForgetTopicDialog() { m_pTopicDlg = nullptr; }

    /// The ladder registration pass that fills the publish topic IDs; a test
    /// puts its own in (returns the previous one).
    static std::function<void()> SetRegistrationPass(std::function<void()> pass);

    std::vector<MqttTopic> m_topics;

private:
    void ShowContextMenu();

    CMqttTopicEntryDlg* m_pTopicDlg = nullptr;
    CMqttTopicsListCtrl* m_pList = nullptr;
};
