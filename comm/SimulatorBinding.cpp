/*
 * Loads the simulator shared library into this process and starts and stops it, keeping everything
 * in one static Binding guarded by a mutex. Each public function takes the lock and passes the
 * Binding to the *Locked helpers, which never lock themselves. A failed load or a missing start
 * export is kept as an error number that EnsureSimulatorStarted can show once, unless
 * SuppressNextSimulatorStartReport cleared the report switch beforehand. The firmware version text
 * is read once through a temporary simulator-mode connection and cached until
 * ResetSimulatorVersionText.
 */
#include "comm/SimulatorBinding.h"

#include "comm/CommEnvironment.h"
#include "comm/CommInterface.h"
#include "comm/StatusIdRecord.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/Paths.h"
#include "platform/base/UserDialogs.h"

#include <cerrno>
#include <dlfcn.h>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kLibraryFile = "libRavletLib.so";
// The system's code for an entry point that a library does not export.
constexpr int kMissingExportError = 127;

// The single state shared by every function here. Any access goes through mutex.
struct Binding {
    std::mutex mutex;
    plat::DynamicLibrary library;
    std::string path;  // empty: the program folder's library
    // Cleared for one start attempt only: EnsureSimulatorStarted sets it back to true every time
    // it runs.
    bool reportFailure = true;
    // An errno-style code of the last failed start, shown in the failure message.
    int lastError = 0;
    std::string versionText;
};

// The function-local static is built on first use, so the mutex exists before any caller locks it.
Binding& State()
{
    static Binding binding;
    return binding;
}

std::string PathLocked(const Binding& binding)
{
    return binding.path.empty() ? plat::ProgramFolder() + kLibraryFile : binding.path;
}

bool StartLocked(Binding& binding)
{
    if (binding.library.IsLoaded())
        return true;
    const std::string path = PathLocked(binding);
    // errno is cleared first so a value left over from earlier calls is not reported as the load
    // failure.
    errno = 0;
    if (!binding.library.Load(path)) {
        std::error_code error;
        // The error is chosen in order: ENOENT if the file is missing, otherwise the errno set by
        // the load, otherwise ENOEXEC for a file that exists but would not load.
        binding.lastError = !std::filesystem::exists(path, error) ? ENOENT : (errno != 0 ? errno : ENOEXEC);
        return false;
    }
    const auto start = binding.library.Function<void (*)()>("StartSimulator");
    if (!start) {
        // A library without "StartSimulator" is unloaded at once, so IsLoaded stays false and the
        // next start tries again.
        binding.library.Free();
        binding.lastError = kMissingExportError;
        return false;
    }
    // The simulator's server threads outlive StopSimulator and run until the
    // process ends: its code must stay mapped when the handle is freed.
    if (void* pin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        ::dlclose(pin);
    start();
    return true;
}

void StopLocked(Binding& binding)
{
    if (!binding.library.IsLoaded())
        return;
    // The library is freed even when it does not export "StopSimulator".
    if (const auto stop = binding.library.Function<void (*)()>("StopSimulator"))
        stop();
    binding.library.Free();
}

}  // namespace

bool StartSimulatorLibrary()
{
    auto& binding = State();
    std::lock_guard lock(binding.mutex);
    return StartLocked(binding);
}

void StopSimulatorLibrary()
{
    auto& binding = State();
    std::lock_guard lock(binding.mutex);
    StopLocked(binding);
}

bool EnsureSimulatorStarted()
{
    auto& binding = State();
    bool started;
    bool report;
    int error;
    {
        std::lock_guard lock(binding.mutex);
        started = StartLocked(binding);
        report = binding.reportFailure;
        error = binding.lastError;
        // The switch is reset whatever the outcome, so a suppression covers only this one attempt.
        binding.reportFailure = true;
    }
    if (!started && report) {
        char text[64];
        std::snprintf(text, sizeof text, "Unable to Start Simulator.\nError %d", error);
        CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR);
    }
    return started;
}

void SuppressNextSimulatorStartReport()
{
    auto& binding = State();
    std::lock_guard lock(binding.mutex);
    binding.reportFailure = false;
}

std::string GetSimulatorVersionText()
{
    auto& binding = State();
    {
        std::lock_guard lock(binding.mutex);
        if (!binding.versionText.empty())
            return binding.versionText;
    }
    std::string text;
    {
        // The temporary connection is scoped so it is closed before the lock is taken again.
        CCommInterface comm;
        comm.SetCommModeOverride(static_cast<int32_t>(CommModeSetting::Simulator));
        // Clears the report switch so that an unreadable simulator is silent here and simply
        // leaves the text empty.
        SuppressNextSimulatorStartReport();
        // The read runs without the lock held, so anything it calls that takes this mutex does not
        // block.
        if (comm.ReadPlcStatusId(nullptr))
            text = GetFirmwareVersionText(ProgramStatusIdRecord());
    }
    std::lock_guard lock(binding.mutex);
    // Another thread may have stored a text while this one was reading. The first one stored is
    // kept, and an empty result is never cached over it.
    if (binding.versionText.empty())
        binding.versionText = text;
    return binding.versionText;
}

void SetSimulatorLibraryPath(const std::string& absolutePath)
{
    auto& binding = State();
    std::lock_guard lock(binding.mutex);
    // The loaded library is stopped only when the path actually changes. Setting the same path
    // again leaves a running simulator alone.
    if (absolutePath != binding.path)
        StopLocked(binding);
    binding.path = absolutePath;
}

std::string SimulatorLibraryPath()
{
    auto& binding = State();
    std::lock_guard lock(binding.mutex);
    return PathLocked(binding);
}

bool IsSimulatorLibraryLoaded()
{
    auto& binding = State();
    std::lock_guard lock(binding.mutex);
    return binding.library.IsLoaded();
}

void ResetSimulatorVersionText()
{
    auto& binding = State();
    std::lock_guard lock(binding.mutex);
    binding.versionText.clear();
}
