#include "ladder/model/Rung.h"

#include <algorithm>

#include "ladder/model/DrawObjLad.h"

CRowRung::~CRowRung() = default;

CDrawObjLad* CRowRung::AddElement(std::unique_ptr<CDrawObjLad> element)
{
    element->m_pRowObject = this;
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

std::unique_ptr<CDrawObjLad> CRowRung::RemoveElement(const CDrawObjLad* element)
{
    const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                    [element](const auto& owned) { return owned.get() == element; });
    if (found == m_elements.end())
        return nullptr;
    std::unique_ptr<CDrawObjLad> taken = std::move(*found);
    m_elements.erase(found);
    taken->m_pRowObject = nullptr;
    return taken;
}

void CLadderDocBase::SetLadderModified(bool modified)
{
    m_bModified = modified;
    ++m_nChangeStamp;
}
