/*
 * Creates a uniquely named folder under the system temporary folder and deletes it with all its
 * contents on destruction; copying is disabled so no second object deletes it.
 */
#pragma once
// A scratch folder for one test, removed with its contents afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plat::testkit {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "platbase-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX in place; if it fails, m_path stays empty.
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace plat::testkit
