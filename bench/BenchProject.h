#pragma once
// The project a benchmark works on: the application, the string tables, the
// project tag list, the element library and a project folder of its own, as a
// new user's project would have them; and the timing helpers every case uses.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TarvoApp.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/Rung.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "tags/TagDialogUtilities.h"

class CLadderScreen;

namespace bench {

/// Tags each generated rung uses.
inline constexpr uint32_t kTagsPerRung = 3;

class Project {
public:
    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    [[nodiscard]] const std::filesystem::path& Folder() const { return m_folder; }
    [[nodiscard]] CTagListArray& Tags() { return m_tags->Tags(); }
    /// Empties the tag list, then adds the tags of rungCount rungs and
    /// internal tags up to totalTags (when that is more).
    void MakeTags(uint32_t rungCount, uint32_t totalTags);
    /// Rung number (1-based) of a mix that real programs are made of: series
    /// contacts into a coil, a parallel branch, set and reset coils.
    [[nodiscard]] std::unique_ptr<CRung> MakeRung(uint32_t number) const;
    [[nodiscard]] std::unique_ptr<CLadderScreen> MakeScreen(uint32_t rungCount) const;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CTarvoApp> m_app;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;
    std::unique_ptr<CProjectTagList> m_tags;
};

/// The median wall time of a call in seconds over runs calls (after one to
/// warm up); after, when given, runs untimed behind every call.
double MedianSeconds(int runs, const std::function<void()>& call, const std::function<void()>& after = {});

/// Clients that each repeat one request for a time, each on a thread of its own.
struct ClientRun {
    uint64_t requests = 0;
    double seconds = 0;
};
/// `connect` runs on each client's thread and gives its request step, which answers false when it
/// fails (the case then fails); whatever the step holds is released on that thread at the end.
ClientRun RunClients(int clients, std::chrono::milliseconds time,
                     const std::function<std::function<bool()>()>& connect);

/// One line of the table.
struct Row {
    std::string what;
    double value = 0;
    std::string unit;
    std::string beside;  ///< the comparison figure and ratio, when there is one
};

void CompileCases(Project& project, std::vector<Row>& rows);
void FileCases(Project& project, std::vector<Row>& rows);
void ScanCases(Project& project, std::vector<Row>& rows);
void ProtocolCases(std::vector<Row>& rows);
void ModbusCases(std::vector<Row>& rows);

/// Stops the run with a message: a benchmark over a broken result measures nothing.
[[noreturn]] void Fail(const std::string& what);

}  // namespace bench
