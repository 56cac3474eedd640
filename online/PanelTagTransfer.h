#pragma once
// The project's tags as the device commands send and read them: the panel's
// copy of the tag database, the initial values, and the tag value reads.

#include "comm/CommInterface.h"

#include <cstdint>
#include <span>
#include <vector>

class CTagList;
class CTagListArray;
class CPlcDetailsList;

/// The panel's tag entries of a tag list; false (with the message shown)
/// when an expression tag cannot be compiled.
bool BuildPanelTagEntries(const CTagListArray& tags, std::vector<PanelTagEntry>& entries);
/// Bytes of one PLC address of the drivers of panel ports 1 and 2 (0 without one).
void PanelAddressLengths(const CPlcDetailsList* drivers, uint8_t& plc1, uint8_t& plc2);
/// The initial-value records of the tags that have one, in list order.
[[nodiscard]] std::vector<std::vector<uint8_t>> BuildInitialValueRecords(const CTagListArray& tags);
/// Takes a code-89 reply apart into the tags: each tag found is cleared
/// first and its ID goes into readBack. False when the reply's length field
/// does not match its length.
bool ApplyTagInitialValueReply(std::span<const uint8_t> reply, CTagListArray& tags,
                               std::vector<uint32_t>* readBack = nullptr);

/// The register addresses (3 bytes each) that read the tag's value.
void AppendTagReadAddresses(const CTagList& tag, std::vector<uint8_t>& addresses);
/// Takes the values back into the tags' online values, in the order of the addresses.
void ApplyTagReadValues(std::span<const uint8_t> values, const std::vector<CTagList*>& tags);
