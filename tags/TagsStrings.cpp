#include "tags/TagsStrings.h"

#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"

namespace {

const plat::StringEntry kTagsStrings[] = {
    {IDS_UNEXPECTED_BYTE_COUNT, "Error V01_11: Unexpected number of bytes."},
    {IDS_UNABLE_TO_GET_DATATYPE, "Error T03_1:  Unable to get the datatype."},
    {IDS_UNEXPECTED_DATATYPE, "Error T03_7:  Unexpected DataType!"},
};

}  // namespace

void RegisterTagsStrings()
{
    plat::StringTable::Instance().Register("tags", kTagsStrings);
}

int TagsMessageBoxById(uint32_t stringId, uint32_t type)
{
    plat::MessageBoxRequest request;
    request.type = type;
    request.stringId = stringId;
    request.text = plat::StringTable::Instance().Find(stringId).value_or(
        "Unable to load error string from resources.");
    return plat::ShowMessageBox(request);
}
