/*
 * Gives a device job's worker thread a path to the dialog's controls and to the user. Progress and
 * status calls made off the user-interface thread are queued to the owning window with CallAfter,
 * and while any job runs, message boxes are routed to the user-interface thread. CCommJobThread
 * starts the worker and records itself in a thread-local, so code deep inside the job can reach it
 * through RunOnUiThread. The job's result arrives through a queued done callback that also joins
 * the worker. RunCommJobAndWait pumps events until that result is set.
 */
#include "comm/ui/CommJobThread.h"

#include <optional>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/thread.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/base/UserDialogs.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"

namespace {
// Set only on a worker for the length of its job, so RunOnUiThread can find the dialog to queue
// through; null on every other thread.
thread_local CCommJobThread* t_pCurrentJobThread = nullptr;
}

// On the user-interface thread the call runs at once; elsewhere it is queued to the owner and runs
// later, in order with the other queued calls, so m_bar must still exist when the owner processes
// it.
void CQueuedProgressCtrl::Post(std::function<void(plat::ui::CTextProgressCtrl&)> call)
{
    if (wxIsMainThread()) {
        call(m_bar);
        return;
    }
    plat::ui::CTextProgressCtrl* bar = &m_bar;
    m_owner.CallAfter([bar, call = std::move(call)] { call(*bar); });
}

void CQueuedProgressCtrl::SetRange(int lower, int upper)
{
    Post([lower, upper](plat::ui::CTextProgressCtrl& bar) { bar.SetRange(lower, upper); });
}
void CQueuedProgressCtrl::SetPos(int position)
{
    Post([position](plat::ui::CTextProgressCtrl& bar) { bar.SetPos(position); });
}
void CQueuedProgressCtrl::SetStep(int step)
{
    Post([step](plat::ui::CTextProgressCtrl& bar) { bar.SetStep(step); });
}
void CQueuedProgressCtrl::StepIt()
{
    Post([](plat::ui::CTextProgressCtrl& bar) { bar.StepIt(); });
}
void CQueuedProgressCtrl::SetShowText(bool show)
{
    Post([show](plat::ui::CTextProgressCtrl& bar) { bar.SetShowText(show); });
}
void CQueuedProgressCtrl::SetPercentageComplete(const std::string&)
{
    // The bar prints its own percentage.
    Post([](plat::ui::CTextProgressCtrl& bar) { bar.SetShowText(true); });
}
void CQueuedProgressCtrl::OneStepperStart() {}
void CQueuedProgressCtrl::OneStepperEnd() {}

void CQueuedStatusText::SetWindowText(const std::string& text)
{
    if (wxIsMainThread()) {
        m_text.SetLabel(plat::ui::ToWx(text));
        return;
    }
    wxWindow* window = &m_text;
    // text is captured by value because the caller's string may be gone by the time the queued
    // call runs.
    m_owner.CallAfter([window, text] { window->SetLabel(plat::ui::ToWx(text)); });
}

namespace {

// While jobs run, every message box a worker raises (the command layer's,
// and those of the code it drives) is shown on the user-interface thread,
// and the worker waits for its answer there.
int g_nRunningJobs = 0;
// The handler installed before the first job started; it is put back when the last job ends.
plat::MessageBoxHandler g_previousMessageHandler;

void CommJobHandOverMessageBoxes()
{
    // Counted, so only the first of several overlapping jobs installs the routing handler and
    // handlers are not chained onto each other.
    if (g_nRunningJobs++ > 0)
        return;
    g_previousMessageHandler = plat::SetMessageBoxHandler([](const plat::MessageBoxRequest& request) {
        const plat::MessageBoxHandler& shown = g_previousMessageHandler;
        // Falls back to the safe answer for the box type when no earlier handler existed.
        const auto show = [&shown, &request] {
            return shown ? shown(request) : plat::SafeAnswerFor(request.type);
        };
        if (wxIsMainThread())
            return show();
        // Preset to the safe answer, so a call refused because the dialog is closing still returns
        // that answer.
        int answer = plat::SafeAnswerFor(request.type);
        // answer can be captured by reference because RunOnUiThread waits until the call has run
        // or was refused.
        CCommJobThread::RunOnUiThread([&] { answer = show(); });
        return answer;
    });
}

void CommJobTakeBackMessageBoxes()
{
    // Only the last job to finish restores the saved handler.
    if (--g_nRunningJobs == 0)
        plat::SetMessageBoxHandler(std::move(g_previousMessageHandler));
}

}  // namespace

// m_closing is set under the mutex before the notification, so a worker waiting in CallAndWait
// wakes and returns false instead of waiting for a call the closing dialog will not run; only then
// can the join finish.
CCommJobThread::~CCommJobThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_answered.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    ReleaseMessageBoxes();
}

// The flag makes sure the count drops only once per Start, whether the done callback or the
// destructor gets here first.
void CCommJobThread::ReleaseMessageBoxes()
{
    if (!m_bHoldsMessageBoxes)
        return;
    m_bHoldsMessageBoxes = false;
    CommJobTakeBackMessageBoxes();
}


void CCommJobThread::Start(std::function<bool()> job, std::function<void(bool)> done)
{
    // An earlier worker must be joined before m_thread is assigned again: assigning over a
    // joinable std::thread terminates the program.
    Join();
    m_running = true;
    CommJobHandOverMessageBoxes();
    m_bHoldsMessageBoxes = true;
    m_thread = std::thread([this, job = std::move(job), done = std::move(done)]() mutable {
        t_pCurrentJobThread = this;
        const bool result = job();
        t_pCurrentJobThread = nullptr;
        // The completion is queued to the owner, so m_running, the join and done all happen on the
        // user-interface thread; that join waits only for the worker's last steps after CallAfter
        // returns.
        m_owner.CallAfter([this, result, done = std::move(done)] {
            m_running = false;
            Join();
            ReleaseMessageBoxes();
            done(result);
        });
    });
}

void CCommJobThread::Join()
{
    // The id check keeps a thread from joining itself, which std::thread reports as an error.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CCommJobThread::RunOnUiThread(const std::function<void()>& call)
{
    // The call runs directly on the user-interface thread and also on any thread that is not a job
    // worker, because such a thread has no dialog to queue to.
    if (wxIsMainThread() || t_pCurrentJobThread == nullptr) {
        call();
        return true;
    }
    return t_pCurrentJobThread->CallAndWait(call);
}

// Resets m_bCallDone under the mutex, queues the call with a completion that sets the flag and
// notifies, then blocks until the call has run or the dialog began closing.
bool CCommJobThread::CallAndWait(const std::function<void()>& call)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            return false;
        m_bCallDone = false;
    }
    m_owner.CallAfter([this, &call] {
        call();
        {
            std::lock_guard lock(m_mutex);
            m_bCallDone = true;
        }
        m_answered.notify_all();
    });
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wakeups and against a notification that arrived before
    // the wait began.
    m_answered.wait(lock, [this] { return m_bCallDone || m_closing; });
    return m_bCallDone;
}

CCommJobWindows::CCommJobWindows() = default;
CCommJobWindows::~CCommJobWindows() = default;

void CCommJobWindows::Attach(wxEvtHandler& owner, plat::ui::CTextProgressCtrl& bar, wxWindow* statusText)
{
    progress = std::make_unique<CQueuedProgressCtrl>(owner, bar);
    if (statusText != nullptr)
        status = std::make_unique<CQueuedStatusText>(owner, *statusText);
    thread = std::make_unique<CCommJobThread>(owner);
}

// Cancelling comes first so the join in the thread's destructor does not wait out a whole
// exchange; the controls are taken from the connection only after the worker has ended.
void CCommJobWindows::Stop(CCommInterface& comm)
{
    comm.CancelJob();
    thread.reset();
    comm.SetProgressCtrl(nullptr);
    comm.SetStatusWindow(nullptr);
}

// done sets result on the user-interface thread. The loop handles the queued progress, status and
// message-box calls and sleeps 5 ms between rounds so it does not spin; the disabler's scope ends
// before the result is read.
bool RunCommJobAndWait(wxWindow& owner, std::function<bool()> job)
{
    std::optional<bool> result;
    CCommJobThread thread(owner);
    {
        wxWindowDisabler disabler;
        thread.Start(std::move(job), [&result](bool ok) { result = ok; });
        while (!result) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            if (!result)
                wxMilliSleep(5);
        }
    }
    return *result;
}

wxSizer* CommDialogButtonRow(wxWindow& dialog, const std::vector<CCommDialogButton>& buttons)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* button = new wxButton(&dialog, buttons[i].id, buttons[i].caption);
        if (buttons[i].click)
            button->Bind(wxEVT_BUTTON, [click = buttons[i].click](wxCommandEvent&) { click(); });
        // Every button except the last gets an 8-pixel right margin, so three buttons have two
        // gaps and no trailing space.
        row->Add(button, 0, i + 1 < buttons.size() ? wxRIGHT : 0, 8);
    }
    return row;
}
