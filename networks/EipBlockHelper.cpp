/*
 * CEIP_BlockHelper is the editable view of one assembly's data mapping, held in one of two forms:
 * a single block of PLC memory (memory type, start word, size in bits) or a list of tag entries,
 * each placed at a word and bit offset. LoadHelper fills the view from an assembly record and its
 * field list, and StoreFields writes it back as fresh fields. While entries are being edited,
 * NextPosition and RecomputeOffsets lay the tags out one after another. GetMappedWords then gives
 * the words the list covers.
 */
#include "networks/EipConfiguration.h"
#include "networks/EipFirstVersion.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

void CEIP_BlockHelper::LoadHelper(const CEIP_Assembly& record, std::vector<std::unique_ptr<CEIP_Field>>& fields)
{
    // Only the low byte of the instance is kept, matching what the file stores.
    instance = static_cast<uint8_t>(record.instance & 0xFF);
    kind = record.kind;
    dataMode = record.dataMode;
    // A new assembly's block starts in the default memory type, which every
    // direction offers.
    if (fields.empty()) {
        fields.push_back(std::make_unique<CEIP_Field>());
        // The placeholder takes the helper's current memory type, so the block branch below reads
        // it back unchanged.
        fields.back()->memoryType = memoryType;
    }
    entries.clear();
    // Block mode uses only the first field; any later fields are ignored.
    if (dataMode == CEIP_Assembly::kBlockMode) {
        const CEIP_Field& block = *fields.front();
        memoryType = block.memoryType;
        startAddress = block.wordAddress;
        sizeBits = block.size;
        return;
    }
    for (const auto& field : fields)
        entries.push_back({field->wordOffset, field->bitOffset, field->tagId});
}

void CEIP_BlockHelper::StoreFields(CEIP_Assembly& record, std::vector<std::unique_ptr<CEIP_Field>>& fields) const
{
    // The field list is always rebuilt from scratch, so any earlier fields of the record are
    // dropped.
    fields.clear();
    record.dataMode = static_cast<uint8_t>(dataMode);
    if (dataMode == CEIP_Assembly::kTagListMode) {
        for (const CEIP_MappedEntry& entry : entries) {
            auto field = std::make_unique<CEIP_Field>();
            field->wordOffset = entry.wordOffset;
            field->bitOffset = entry.bitOffset;
            field->tagId = entry.tagId;
            // Address, type and size come from the tag itself, so the offsets set above are the
            // only values taken from the entry.
            field->RefreshFromTag();
            fields.push_back(std::move(field));
        }
    } else if (sizeBits != 0) {
        auto field = std::make_unique<CEIP_Field>();
        field->memoryType = memoryType;
        field->wordAddress = startAddress;
        field->size = sizeBits;
        fields.push_back(std::move(field));
    }
    // With no fields at all, the record falls back to block mode, even when it was edited as a tag
    // list.
    if (fields.empty())
        record.dataMode = CEIP_Assembly::kBlockMode;
}

uint32_t CEIP_BlockHelper::TagWords(const CTagList* tag)
{
    const uint32_t bytes = tag != nullptr ? tag->GetByteSize() : 0;
    // A missing tag or one under 2 bytes takes one word; otherwise whole words are counted,
    // rounded down: 4 bytes give 2 words and 3 bytes give 1.
    return bytes < 2 ? 1 : bytes / 2;
}

CEIP_MappedEntry CEIP_BlockHelper::NextPosition(const CEIP_MappedEntry* previous, const CTagList* previousTag,
                                                const CTagList* tag)
{
    CEIP_MappedEntry next;
    if (tag != nullptr)
        next.tagId = tag->m_nTagId;
    if (previous == nullptr)
        return next;
    // Discrete tags share a word, one bit each.
    if (tag != nullptr && previousTag != nullptr && tag->m_nDataType == DISCRETE &&
        previousTag->m_nDataType == DISCRETE) {
        // Example: after a discrete tag at word 3 bit 15, the next one goes to word 4 bit 0; after
        // bit 7 it would go to word 3 bit 8.
        if (previous->bitOffset + 1 > 15) {
            next.wordOffset = previous->wordOffset + 1;
            next.bitOffset = 0;
        } else {
            next.wordOffset = previous->wordOffset;
            next.bitOffset = static_cast<uint8_t>(previous->bitOffset + 1);
        }
        return next;
    }
    // Any other tag starts a new word, at bit 0, just past the previous tag's words.
    next.wordOffset = previous->wordOffset + TagWords(previousTag);
    return next;
}

void CEIP_BlockHelper::RecomputeOffsets(size_t from, const TagLookup& lookup)
{
    for (size_t i = from; i < entries.size(); ++i) {
        const uint32_t tagId = entries[i].tagId;
        // The first entry is always placed at word 0 bit 0; each later one depends only on the
        // entry before it, so the entries before 'from' must already be placed.
        if (i == 0) {
            entries[i] = {0, 0, tagId};
            continue;
        }
        // The lookup may return null for an unknown tag ID; the previous entry then counts as one
        // word.
        CEIP_MappedEntry placed =
            NextPosition(&entries[i - 1], lookup(entries[i - 1].tagId), lookup(tagId));
        placed.tagId = tagId;
        entries[i] = placed;
    }
}

int32_t CEIP_BlockHelper::GetMappedWords(const TagLookup& lookup) const
{
    if (entries.empty())
        return 0;
    const CEIP_MappedEntry& last = entries.back();
    // Example: a last entry at word 5 holding a 4-byte tag gives 7 words.
    return static_cast<int32_t>(last.wordOffset + TagWords(lookup(last.tagId)));
}
