#pragma once
// The working view of the project's certificate files during one setup
// edit: for each device file name of a certificate, the local file it came
// from, and the names changed in this edit.

#include <map>
#include <set>
#include <string>

/// Kinds of certificate file: 0 CA ("CA%d.CRT"), 1 client certificate
/// ("CCF%d.CRT"), 2 client key ("CCKF%d.CRT").
[[nodiscard]] std::string GetCertificateFileName(int kind, int index);

class CCertificateFileSet {
public:
    /// The local source file of a device file name; empty when unknown.
    [[nodiscard]] std::string GetSourcePath(const std::string& name) const
    {
        const auto found = sourcePaths.find(name);
        return found != sourcePaths.end() ? found->second : std::string();
    }

    std::map<std::string, std::string> sourcePaths;
    std::set<std::string> changedNames;
};
