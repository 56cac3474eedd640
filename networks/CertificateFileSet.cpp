#include "networks/CertificateFileSet.h"

std::string GetCertificateFileName(int kind, int index)
{
    static constexpr const char* kCertificatePrefixes[] = {"CA", "CCF", "CCKF"};
    if (kind < 0 || kind > 2)
        return {};
    return kCertificatePrefixes[kind] + std::to_string(index) + ".CRT";
}
