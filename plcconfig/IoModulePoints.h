#pragma once
// The configured IO modules as the IO tag pass of the tag database sees them.

#include "plcconfig/RemoteIOModule.h"
#include "tags/TagAutoUtil.h"

/// Position, type, starts and point counts of a placed module; a type-16
/// module carries its second range as its sub-module.
[[nodiscard]] CIoModulePoints GetIoModulePoints(const CLadRemoteIOModule& module);
/// The modules in list order.
[[nodiscard]] CIoModuleList GetIoModulePoints(const CLadRemoteIOModuleList& modules);
