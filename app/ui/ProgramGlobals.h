#pragma once
// The program-wide objects, built explicitly and in a fixed order by one
// function before the application starts, and destroyed in reverse order.

#include <memory>
#include <string>
#include <vector>

class CProgramLoader;
class CPanel;
class CTarvoApp;
class CProjectTagList;
class CPlcDetailsList;

/// Owns the program-wide objects. Members are declared in construction order,
/// so that they are destroyed in reverse order.
class CProgramGlobals {
public:
    CProgramGlobals();
    ~CProgramGlobals();
    CProgramGlobals(const CProgramGlobals&) = delete;
    CProgramGlobals& operator=(const CProgramGlobals&) = delete;

    /// Names of the construction steps, in the order they ran.
    [[nodiscard]] const std::vector<std::string>& ConstructionSteps() const { return m_steps; }

private:
    std::vector<std::string> m_steps;
    std::unique_ptr<CProgramLoader> m_pProgramLoader;
    std::unique_ptr<CPanel> m_pPanel;
    std::unique_ptr<CProjectTagList> m_pProjectTagList;
    std::unique_ptr<CTarvoApp> m_pApp;
    // Belongs to the application object; it lives here because the driver
    // layer sits above the application's core.
    std::unique_ptr<CPlcDetailsList> m_pPlcDetailsList;
};

/// Builds the program-wide objects and installs them for their accessors
/// (GetProgramLoader, GetPanel, theApp). Keep the returned object alive for
/// the whole run; destroying it takes them down in reverse order.
[[nodiscard]] std::unique_ptr<CProgramGlobals> ConstructProgramGlobals();
