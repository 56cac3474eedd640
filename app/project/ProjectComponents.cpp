/*
 * Keeps the ordered list of project parts and runs each lifecycle step over it. Register and
 * Unregister match parts by name, so Register keeps each name at most once and a replaced part
 * keeps its place in the order. Each All method walks a copy of the list, so a step that registers
 * or replaces parts does not upset the walk. Create and save stop at the first failing part, load
 * stops only at a failing required part, tag counting stops at any failure without naming it, and
 * release runs every part. ProjectComponents gives the single program-wide list, built on its
 * first call.
 */
#include "app/project/ProjectComponents.h"

#include <algorithm>

void CProjectComponents::Register(CProjectComponent component)
{
    // Searches by name; a match is replaced where it stands, so the order of the steps stays the
    // order of first registration.
    const auto it = std::find_if(m_components.begin(), m_components.end(),
                                 [&](const CProjectComponent& c) { return c.strName == component.strName; });
    if (it != m_components.end())
        *it = std::move(component);
    else
        m_components.push_back(std::move(component));
}

void CProjectComponents::Unregister(const std::string& name)
{
    // Removes every part of that name; an unknown name changes nothing.
    std::erase_if(m_components, [&](const CProjectComponent& c) { return c.strName == name; });
}

const CProjectComponent* CProjectComponents::Find(const std::string& name) const
{
    const auto it = std::find_if(m_components.begin(), m_components.end(),
                                 [&](const CProjectComponent& c) { return c.strName == name; });
    // The pointer points into the vector, so a later Register that grows it, or an Unregister, can
    // leave it dangling.
    return it != m_components.end() ? &*it : nullptr;
}

namespace {

/// Runs one step of every part, in order, until one fails. A copy of the
/// parts: a step may register or replace parts.
bool RunComponentStep(const std::vector<CProjectComponent>& components,
                      std::function<bool()> CProjectComponent::*step, std::string* failedName)
{
    // Walks a copy because a step may register or replace parts, which would invalidate iterators
    // into m_components; only the parts present when the walk began are run.
    for (const CProjectComponent& component : std::vector<CProjectComponent>(components)) {
        const std::function<bool()>& run = component.*step;
        // A part without this step counts as passing.
        if (run && !run()) {
            if (failedName != nullptr)
                *failedName = component.strName;
            return false;
        }
    }
    return true;
}

}  // namespace

bool CProjectComponents::CreateAll(std::string* failedName) const
{
    return RunComponentStep(m_components, &CProjectComponent::create, failedName);
}

bool CProjectComponents::LoadAll(std::string* failedName) const
{
    // A failing load of a part that is not required is passed over, and only a required part's
    // failure stops the walk and names it.
    for (const CProjectComponent& component : std::vector<CProjectComponent>(m_components)) {
        // A part that is not required goes on with what it could read.
        if (component.load && !component.load() && component.bRequired) {
            if (failedName != nullptr)
                *failedName = component.strName;
            return false;
        }
    }
    return true;
}

bool CProjectComponents::CountTagUsageAll(bool loading) const
{
    // Stops at the first failure but names no part.
    for (const CProjectComponent& component : std::vector<CProjectComponent>(m_components))
        if (component.countTagUsage && !component.countTagUsage(loading))
            return false;
    return true;
}

bool CProjectComponents::SaveAll(std::string* failedName) const
{
    return RunComponentStep(m_components, &CProjectComponent::save, failedName);
}

void CProjectComponents::ReleaseAll() const
{
    for (const CProjectComponent& component : std::vector<CProjectComponent>(m_components))
        if (component.release)
            component.release();
}

CProjectComponents& ProjectComponents()
{
    // Function-local static: built on the first call and shared by every caller after it.
    static CProjectComponents components;
    return components;
}
