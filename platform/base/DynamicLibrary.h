#pragma once
// A shared library loaded by absolute path (dlopen), freed by the destructor.

#include <string>

namespace plat {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    /// Loads the library at an absolute path; a relative path is refused, so
    /// that no search order can pick another file. False keeps the error text.
    [[nodiscard]] bool Load(const std::string& absolutePath);
    void Free();
    [[nodiscard]] bool IsLoaded() const { return m_handle != nullptr; }
    /// Address of an exported symbol, or null.
    [[nodiscard]] void* Symbol(const char* name) const;
    template <typename Fn>
    [[nodiscard]] Fn Function(const char* name) const { return reinterpret_cast<Fn>(Symbol(name)); }
    [[nodiscard]] const std::string& ErrorText() const { return m_errorText; }
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    void* m_handle = nullptr;
    std::string m_path;
    mutable std::string m_errorText;  // Symbol() notes a missing symbol too
};

}  // namespace plat
