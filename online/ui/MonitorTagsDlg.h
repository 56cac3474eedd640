#pragma once
// The Monitor Tags dialog: up to 100 project tags watched in the PLC from a
// worker thread of its own on its own connection, with writes to one tag.
// The worker never touches a window: its values reach the dialog through
// CallAfter.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/CommInterface.h"
#include "platform/ui/IdDialog.h"

class CTagList;
class wxListCtrl;

/// What the dialog remembers between openings (program-wide).
struct CMonitorTagsEntry {
    std::string readingTime = "N/A";
    int32_t displayFormat = 0;
    std::vector<std::string> names;
};
[[nodiscard]] CMonitorTagsEntry& MonitorTagsEntry();
inline constexpr const char* kMonitorTagsComponentName = "Monitor Tags";
/// Closing the project empties the remembered names (a project part without files).
void RegisterMonitorTagsComponent();

class CMonitorTagsDlgNew : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 763;
    static constexpr int kIdClose = 3850;
    static constexpr int kIdAdd = 3851;
    static constexpr int kIdRemove = 3852;
    static constexpr int kIdStartEnd = 3853;
    static constexpr int kIdAvailable = 3854;
    static constexpr int kIdMonitored = 3855;
    static constexpr int kIdFormat = 3857;
    static constexpr int kIdFormatLabel = 3858;
    static constexpr int kIdReadingTime = 3860;
    static constexpr int kIdMonitoredCount = 3863;
    static constexpr int kIdAvailableCount = 3864;
    static constexpr int kIdHelp = 3865;
    static constexpr int kIdPollingTime = 4087;
    static constexpr int kIdEdit = 33289;
    static constexpr int kIdSetOn = 33332;
    static constexpr int kIdSetOff = 33333;
    static constexpr size_t kMaxMonitoredTags = 100;
    static constexpr size_t kMaxRequestBytes = 225;

    explicit CMonitorTagsDlgNew(wxWindow* parent);
    ~CMonitorTagsDlgNew() override;

    bool OnInitDialog() override;
    /// Close, Escape and the window's close: the worker stops, the settings are kept.
    void OnCancel() override;
    void OnOK() override { OnCancel(); }

    /// ">>": the selected available rows become monitored (at most 100).
    void OnAdd();
    /// "<<": the selected monitored rows become available again.
    void OnRemove();
    /// "Start Monitoring" / "End Monitoring".
    void OnStartEnd();
    void StartWorker();
    void StopWorker();
    [[nodiscard]] bool IsWorkerRunning() const { return m_thread.joinable(); }
    /// The Write Tag Value dialog for the one selected monitored row.
    void EditSelected();
    /// "Set ON" / "Set OFF" of the one selected monitored (discrete) row.
    void SetSelected(bool on);
    void SetPollingInterval(uint32_t milliseconds) { m_nInterval = milliseconds; }

    [[nodiscard]] CCommInterface& Comm() { return m_comm; }
    [[nodiscard]] std::vector<CTagList*> MonitoredTags() const;
    [[nodiscard]] wxListCtrl* AvailableList() const;
    [[nodiscard]] wxListCtrl* MonitoredList() const;
    /// The shown value of a monitored tag ("" when it has no row).
    [[nodiscard]] std::string ShownValue(const std::string& name) const;

private:
    void WorkerMain();
    bool Poll();
    bool SendBatch(const std::vector<uint8_t>& request, const std::vector<CTagList*>& tags);
    void ApplyValues(const std::string& readingTime, const std::vector<std::pair<std::string, std::string>>& values);
    void RebuildTagLists();
    void UpdateCounts();
    void OnMonitoredContextMenu();
    [[nodiscard]] std::vector<long> Selected(wxListCtrl* list) const;
    [[nodiscard]] CTagList* SelectedMonitoredTag() const;
    void WriteSelected(const std::function<void()>& write);

    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    CCommInterface m_comm;
    std::vector<CTagList*> m_available;
    std::vector<CTagList*> m_monitored;
    /// Guards m_monitored against the worker while ">>" and "<<" rebuild it.
    mutable std::mutex m_listMutex;
    CMonitorTagsEntry m_settings;
    std::atomic<uint32_t> m_nDisplayFormat{0};
    std::atomic<uint32_t> m_nInterval{250};
};
