#pragma once
// Runs one device job on a worker thread for a dialog. The job's progress,
// status texts and messages reach the dialog's controls through queued
// calls on the user-interface thread; a question the job asks waits there
// for the user's answer. The dialog stays responsive, so its Abort can stop
// the job's connection before its next exchange.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "comm/CommInterface.h"
#include "outside/comm/TextProgressCtrl.h"

class wxSizer;
class wxWindow;
namespace plat::ui { class CTextProgressCtrl; }

/// A progress bar for the command layer that forwards every call to a bar
/// of the dialog on the user-interface thread.
class CQueuedProgressCtrl : public ::CTextProgressCtrl {
public:
    CQueuedProgressCtrl(wxEvtHandler& owner, plat::ui::CTextProgressCtrl& bar) : m_owner(owner), m_bar(bar) {}
    void SetRange(int lower, int upper) override;
    void SetPos(int position) override;
    void SetStep(int step) override;
    void StepIt() override;
    void SetShowText(bool show) override;
    void SetPercentageComplete(const std::string& text) override;
    void OneStepperStart() override;
    void OneStepperEnd() override;

private:
    void Post(std::function<void(plat::ui::CTextProgressCtrl&)> call);
    wxEvtHandler& m_owner;
    plat::ui::CTextProgressCtrl& m_bar;
};

/// A status text for the command layer: set at once on the user-interface
/// thread, queued from any other.
class CQueuedStatusText : public CCommStatusWindow {
public:
    CQueuedStatusText(wxEvtHandler& owner, wxWindow& text) : m_owner(owner), m_text(text) {}
    void SetWindowText(const std::string& text) override;

private:
    wxEvtHandler& m_owner;
    wxWindow& m_text;
};

class CCommJobThread;

/// The worker of a device dialog with the queued bar and status text that
/// its connection writes to.
struct CCommJobWindows {
    CCommJobWindows();
    ~CCommJobWindows();
    /// Makes the queued forms of the dialog's bar and (optional) status text, and the worker.
    void Attach(wxEvtHandler& owner, plat::ui::CTextProgressCtrl& bar, wxWindow* statusText);
    /// Aborts the connection's exchange, joins the worker and takes the
    /// controls from the connection: the first step of the dialog's destructor.
    void Stop(CCommInterface& comm);

    std::unique_ptr<CQueuedProgressCtrl> progress;
    std::unique_ptr<CQueuedStatusText> status;
    std::unique_ptr<CCommJobThread> thread;
};

/// Runs job on a worker and waits for its result on the user-interface
/// thread, which meanwhile shows the worker's messages and repaints; every
/// window but the owner's progress box takes no input while it waits. For the
/// short reads of the reading dialogs, whose buttons stay where they are.
bool RunCommJobAndWait(wxWindow& owner, std::function<bool()> job);

/// A row of buttons (id, caption, click), right-aligned under a dialog's controls.
struct CCommDialogButton {
    int id;
    const char* caption;
    std::function<void()> click;  ///< empty: the dialog's own handling of the id
};
[[nodiscard]] wxSizer* CommDialogButtonRow(wxWindow& dialog, const std::vector<CCommDialogButton>& buttons);

class CCommJobThread {
public:
    /// Queued calls go to the owner (a dialog that outlives this object).
    explicit CCommJobThread(wxEvtHandler& owner) : m_owner(owner) {}
    /// Stops waiting questions with their safe answer and joins the worker.
    ~CCommJobThread();
    CCommJobThread(const CCommJobThread&) = delete;
    CCommJobThread& operator=(const CCommJobThread&) = delete;

    /// Runs job on a worker; done(result) follows on the user-interface
    /// thread. Meanwhile every message box the worker raises is shown there.
    void Start(std::function<bool()> job, std::function<void(bool)> done);
    [[nodiscard]] bool IsRunning() const { return m_running; }
    /// Joins a worker whose job has ended (after done ran).
    void Join();

    /// Runs call on the user-interface thread and waits for it: directly when
    /// called there, else through the job thread of the calling worker. False
    /// (call not run) when the job's dialog is closing.
    static bool RunOnUiThread(const std::function<void()>& call);

private:
    bool CallAndWait(const std::function<void()>& call);
    /// Gives the message boxes back to their handler once this job no longer needs them shown for it.
    void ReleaseMessageBoxes();

    wxEvtHandler& m_owner;
    std::thread m_thread;
    bool m_running = false;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_bCallDone = false;
    bool m_closing = false;
    bool m_bHoldsMessageBoxes = false;
};
