#pragma once
// What the driver plug-ins share: the export macro, text copies into the
// caller's buffers, and the attribute file that marks a project's driver.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "outside/plcdriver/PlcDriverApi.h"

#define PLCDRV_EXPORT extern "C" __attribute__((visibility("default")))

namespace plcdrv {

/// Up to the text's first 0, cut to the buffer, always ended by a 0 (a
/// plain copy: every address a project reads passes through here).
inline void CopyText(const std::string& text, char* buffer, uint32_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return;
    const size_t length = std::min<size_t>(std::strlen(text.c_str()), capacity - 1);
    std::memcpy(buffer, text.c_str(), length);
    buffer[length] = '\0';
}

inline void CopyField(const char* text, char (&field)[PLCDRV_TEXT_SIZE])
{
    std::snprintf(field, sizeof field, "%s", text);
}

/// Writes an attribute file whose first line names the driver.
inline int32_t CreateAttributeFile(const char* path, const char* firstLine)
{
    if (path == nullptr)
        return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << firstLine << "\n";
    return out.good() ? 1 : 0;
}

inline int32_t AttributeFileMatches(const char* path, const char* firstLine)
{
    if (path == nullptr)
        return 0;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line))
        return 0;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line == firstLine ? 1 : 0;
}

inline std::string UpperTrimmed(const char* text)
{
    std::string result;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != ' ' && *p != '\t')
            result += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
    return result;
}

/// Orders two addresses by memory type, word (bytes 1-2) and bit.
inline int32_t CompareAddresses(const uint8_t* a, const uint8_t* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace plcdrv

/// The identity exports of a driver: interface version, name, codes and the
/// details record (address records of addressSize bytes).
#define PLCDRV_IDENTITY_EXPORTS(NAME_, FILE_, MFG_, MODEL_, SIZE_)         \
    PLCDRV_EXPORT uint32_t PlcDriver_ApiVersion() { return PLCDRV_API_VERSION; }                 \
    PLCDRV_EXPORT void Plc_Name(char* text, uint32_t capacity) { plcdrv::CopyText(NAME_, text, capacity); } \
    PLCDRV_EXPORT void Plc_Mfg_Code(uint8_t* code) { if (code != nullptr) *code = (MFG_); }  \
    PLCDRV_EXPORT void Plc_Model_Code(uint8_t* code) { if (code != nullptr) *code = (MODEL_); } \
    PLCDRV_EXPORT void PlcDetails(PlcDriverDetails* details)                                      \
    {                                                                                              \
        if (details == nullptr)                                                                    \
            return;                                                                                \
        *details = PlcDriverDetails{};                                                             \
        plcdrv::CopyField(NAME_, details->plcName);                                              \
        plcdrv::CopyField(FILE_, details->panelDriverFile);                              \
        details->manufacturerCode = (MFG_);                                                     \
        details->modelCode = (MODEL_);                                                          \
        details->discreteSize = 1;                                                                 \
        details->numbers[2] = (SIZE_);                                                       \
        details->flags[0] = 1;                                                                     \
    }

/// Both validation exports on one function of the driver's (result, text,
/// capacity, data type, check data type, context); the headless drivers tell
/// the user nothing either way.
#define PLCDRV_VALIDATE_EXPORTS(VALIDATE_)                                                          \
    PLCDRV_EXPORT int32_t ValidatePlc(PlcAddressResult* result, char* text, uint32_t capacity, int32_t, \
                                      uint8_t dataType, int32_t, int32_t checkDataType,          \
                                      const PlcDriverContext* context)                             \
    {                                                                                              \
        return VALIDATE_(result, text, capacity, dataType, checkDataType, context);                 \
    }                                                                                              \
    PLCDRV_EXPORT int32_t ValidatePlcWithOutMsg(PlcAddressResult* result, char* text, uint32_t capacity, \
                                                int32_t, uint8_t dataType, int32_t, int32_t checkDataType, \
                                                const PlcDriverContext* context)                   \
    {                                                                                              \
        return VALIDATE_(result, text, capacity, dataType, checkDataType, context);                 \
    }

/// The attribute file exports over a first line that names the driver.
#define PLCDRV_ATTRIBUTE_FILE_EXPORTS(LINE_)                                                   \
    PLCDRV_EXPORT int32_t CreateAtrFileWithDefaultAttributes(const char* path)                     \
    {                                                                                              \
        return plcdrv::CreateAttributeFile(path, LINE_);                                           \
    }                                                                                              \
    PLCDRV_EXPORT int32_t IsAtrFileMatchingWithPLCDll(const char* path)                            \
    {                                                                                              \
        return plcdrv::AttributeFileMatches(path, LINE_);                                          \
    }
