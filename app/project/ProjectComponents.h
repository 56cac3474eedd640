#pragma once
// The parts of a project that own component files, and what each does when a
// project is created, opened, saved and closed. A subsystem registers its
// part when it is built; the single project file keeps the files of parts
// that are not registered yet untouched, so nothing is lost by opening and
// saving a project with an older build.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CProjectComponent {
    /// Names the part; registering a name again replaces the part.
    std::string strName;
    /// The component file kinds it owns (GetProjectFileName kinds).
    std::vector<int32_t> kinds;
    /// Writes a new project's files; false fails the creation.
    std::function<bool()> create;
    /// Reads the files of the project being opened; false refuses the open
    /// when bRequired, else it goes on.
    std::function<bool()> load;
    bool bRequired = false;
    /// Registers the tag references it holds (opening, and recounting); the
    /// flag says the project is being opened.
    std::function<bool(bool loading)> countTagUsage;
    /// Writes its files before they are packed; false fails the save.
    std::function<bool()> save;
    /// Forgets the project's data when it closes.
    std::function<void()> release;
};

class CProjectComponents {
public:
    /// Adds the part at the end of the order, or replaces the one of its name in place.
    void Register(CProjectComponent component);
    void Unregister(const std::string& name);
    [[nodiscard]] const CProjectComponent* Find(const std::string& name) const;
    [[nodiscard]] const std::vector<CProjectComponent>& Components() const { return m_components; }

    /// Runs the step of every part in order; each stops at the first part
    /// that fails and names it in failedName (when given).
    bool CreateAll(std::string* failedName = nullptr) const;
    /// Parts that are not required go on after a failure.
    bool LoadAll(std::string* failedName = nullptr) const;
    bool CountTagUsageAll(bool loading) const;
    bool SaveAll(std::string* failedName = nullptr) const;
    void ReleaseAll() const;

private:
    std::vector<CProjectComponent> m_components;
};

/// The program's parts.
[[nodiscard]] CProjectComponents& ProjectComponents();
