/*
 * Answers the installer's question of where a program was installed. GetLastInstalledPath pops one
 * program name off the installer's string stack, reads that program's folder from the machine-wide
 * settings store, and writes the folder, or the empty text, into variable 0. MachineRegistryPath
 * picks the store, and an override set by SetMachineRegistryPath comes first. PushString and
 * PopString are the stack operations the installer and the tests share; each entry is one calloc'd
 * block, and PopString frees it.
 */
#include "installer/Pintrevo.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/Settings.h"

namespace pintrevo {

namespace {

std::string& PintrevoRegistryOverride()
{
    static std::string path;
    return path;
}

void SetVariable(char* variables, int stringSize, int index, const std::string& text)
{
    if (variables == nullptr || stringSize <= 0 || index < 0 || index >= kVariableCount)
        return;
    // Variables sit back to back, stringSize chars each: with a size of 256, variable 1 starts at
    // offset 256.
    char* slot = variables + static_cast<size_t>(index) * static_cast<size_t>(stringSize);
    // One char is kept for the terminator, so a 300-char text in 256-char slots keeps its first
    // 255 chars.
    const size_t count = std::min(text.size(), static_cast<size_t>(stringSize) - 1);
    std::memcpy(slot, text.data(), count);
    slot[count] = '\0';
}

std::string LookUpInstalledFolder(const std::string& program)
{
    plat::SettingsStore machine;
    if (!machine.Load(MachineRegistryPath()))
        return {};
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + program;
    if (!machine.KeyExists(key) || !machine.HasValue(key, "Path"))
        return {};
    std::string folder = machine.GetString(key, "Path", {});
    // A folder over 255 chars counts as not recorded, just like an unreadable store, a missing key
    // or a missing Path value.
    return folder.size() > kMaxFolder ? std::string() : folder;
}

}  // namespace

std::string MachineRegistryPath()
{
    // The override wins, then a non-empty LUM_MACHINE_REGISTRY, then the fixed default.
    if (!PintrevoRegistryOverride().empty())
        return PintrevoRegistryOverride();
    if (const char* path = std::getenv("LUM_MACHINE_REGISTRY"); path != nullptr && *path != '\0')
        return path;
    return "/etc/xdg/Lumbrel/registry.ini";
}

void SetMachineRegistryPath(std::string path)
{
    PintrevoRegistryOverride() = std::move(path);
}

void PushString(PluginStackEntry** stackTop, const std::string& text, int stringSize)
{
    if (stackTop == nullptr || stringSize <= 0)
        return;
    // calloc zeroes the block, so copying at most stringSize - 1 chars leaves the text terminated.
    auto* entry = static_cast<PluginStackEntry*>(std::calloc(1, sizeof(PluginStackEntry) + static_cast<size_t>(stringSize)));
    if (entry == nullptr)
        return;
    std::strncpy(entry->text, text.c_str(), static_cast<size_t>(stringSize) - 1);
    entry->next = *stackTop;
    *stackTop = entry;
}

bool PopString(PluginStackEntry** stackTop, std::string& text)
{
    if (stackTop == nullptr || *stackTop == nullptr)
        return false;
    PluginStackEntry* entry = *stackTop;
    text = entry->text;
    *stackTop = entry->next;
    std::free(entry);
    return true;
}

}  // namespace pintrevo

extern "C" void GetLastInstalledPath(void* /*parent*/, int stringSize, char* variables, PluginStackEntry** stackTop)
{
    std::string program;
    std::string answer;
    // An empty stack or an overlong name is not served: the answer is empty.
    if (pintrevo::PopString(stackTop, program) && !program.empty() && program.size() <= pintrevo::kMaxProgramName)
        answer = pintrevo::LookUpInstalledFolder(program);
    // Variable 0 is written even when the answer is empty, so no earlier value stays in it.
    pintrevo::SetVariable(variables, stringSize, 0, answer);
}
