/*
 * Wraps dlopen, dlsym and dlclose for one library handle that a DynamicLibrary owns alone. Moves
 * hand the handle over and leave the source empty, and Free or the destructor closes it. Errors
 * are kept as text, including those from const Symbol lookups.
 */
#include "platform/base/DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace plat {

DynamicLibrary::~DynamicLibrary()
{
    Free();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_path(std::move(other.m_path)),
      m_errorText(std::move(other.m_errorText))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        // Releases the library held here before taking the other's.
        Free();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_errorText = std::move(other.m_errorText);
    }
    return *this;
}

bool DynamicLibrary::Load(const std::string& absolutePath)
{
    Free();
    m_path = absolutePath;
    m_errorText.clear();
    if (absolutePath.empty() || absolutePath.front() != '/') {
        m_errorText = "Cannot load \"" + absolutePath + "\": the library path must be absolute";
        return false;
    }
    // Clears any stale error, so the dlerror below reports only this dlopen.
    dlerror();
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at first
    // call.
    m_handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_errorText = "Cannot load \"" + absolutePath + "\": " + (reason ? reason : "unknown error");
        return false;
    }
    return true;
}

void DynamicLibrary::Free()
{
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* DynamicLibrary::Symbol(const char* name) const
{
    if (!m_handle || !name) {
        m_errorText = "Cannot look up a symbol: no library is loaded";
        return nullptr;
    }
    dlerror();
    void* address = ::dlsym(m_handle, name);
    // dlsym can return null for a symbol whose value is null, and dlerror tells that case apart
    // from a missing symbol.
    if (!address) {
        const char* reason = dlerror();
        m_errorText = std::string("Cannot find \"") + name + "\" in \"" + m_path + "\": " +
                      (reason ? reason : "the symbol is null");
    }
    return address;
}

}  // namespace plat
