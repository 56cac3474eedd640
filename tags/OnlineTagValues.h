#pragma once
// Online tag values: the word references of a tag in request order, the
// batching of read requests, the application of a reply, and the context
// menu commands of discrete tags.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CTagList;
class CTagDeviceCommands;

/// A batch is sent before its request would exceed this many bytes.
inline constexpr size_t kMaxReadRequestBytes = 230;

using TagWordReference = std::array<uint8_t, 3>;

/// The 3-byte word references of a tag in request and reply order; empty for
/// a tag without a parsed address or of a type without words.
[[nodiscard]] std::vector<TagWordReference> GetTagWordReferences(const CTagList& tag);
/// Request bytes a tag is counted with for batching.
[[nodiscard]] size_t GetReadRequestEstimate(const CTagList& tag);

/// The 5-byte write records (word reference, value high, low) of a value:
/// one per word, high half first for 32-bit types; a string two characters
/// per word, zeros past its end.
[[nodiscard]] std::vector<uint8_t> BuildTagWriteRecords(const CTagList& tag, const std::array<uint8_t, 4>& image,
                                                        const std::string& text);
/// Spreads a reply over the tags in order. A tag whose bytes the reply does
/// not hold in full is left as it was, and the walk ends there.
void ApplyOnlineValues(std::span<const uint8_t> reply, const std::vector<CTagList*>& tags);
/// Sends one read request and applies its reply; false for an empty request,
/// no words, no device or a failed command.
bool ReadTagValuesFromPlc(CTagDeviceCommands* device, uint32_t wordCount, std::span<const uint8_t> request,
                          const std::vector<CTagList*>& tags);
/// Reads every tag of the list in batches; true when every batch succeeded.
/// Tags without a parsed address are not requested.
bool ReadTagValuesInBatches(CTagDeviceCommands* device, const std::vector<CTagList*>& tags);

/// Who writes a value chosen from the online menu: the online manager, under
/// its communication lock (tag, text, mode). It registers itself.
void SetOnlineValueWriter(std::function<bool(const CTagList& tag, const std::string& text, int mode)> writer);
/// Executes a command 6024-6029 on the tag remembered by the last
/// AppendOnlineMenuItems; nothing without one.
void OnTagOnlineMenuCommand(uint32_t commandId, std::string valueText);
/// Forgets the remembered tag (its list is about to go).
void ForgetOnlineMenuTag();
