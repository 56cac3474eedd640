#pragma once
// Merges every subsystem's texts into the program's one string table.

/// Registers every subsystem's table with plat::StringTable; called once at
/// start-up. A clash (one id, two texts) shows in StringTable::Clashes().
void RegisterAllStrings();
