#pragma once
// A rung of boxes behind a normally open contact on tag 1, compiled, sent
// through its rung image and read back with the element factory, so that a
// test sees what the editor gets from a PLC for the boxes it placed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/tests/RungTestSupport.h"

class CBoxRungRoundTrip {
public:
    CBoxRungRoundTrip() : m_rung(MakeRung(2))
    {
        InstallLadderElementFactory();
        auto contact = std::make_unique<CLadDrawDiscElements>(0);
        contact->m_nTagId = 1;
        Place(std::move(contact), 1);
    }
    ~CBoxRungRoundTrip()
    {
        SetLadderElementCreator(nullptr);
        SetLadderRestrictionCheck(nullptr);
    }
    CBoxRungRoundTrip(const CBoxRungRoundTrip&) = delete;
    CBoxRungRoundTrip& operator=(const CBoxRungRoundTrip&) = delete;

    /// On the rung's first row at the column.
    void Place(std::unique_ptr<CDrawObjLad> element, int32_t column)
    {
        element->SetPosition(1, column);
        ::Place(*m_rung, std::move(element), 1, column);
    }

    /// The first row's elements read back, lines and the contact left out;
    /// empty, with the failure reported, when a step fails.
    std::vector<const CDrawObjLad*> CompileAndReadBack()
    {
        std::string pseudo, failure;
        CCompileErrorList errors;
        if (!m_rung->Compile(pseudo, errors)) {
            ADD_FAILURE() << (errors.empty() ? pseudo : errors[0]->m_strMessage);
            return {};
        }
        std::vector<uint8_t> image;
        if (!m_rung->EncodeForPlc(image, &failure)) {
            ADD_FAILURE() << failure;
            return {};
        }
        m_back = std::make_unique<CRung>();
        if (!m_back->DecodeFromPlc(image, 1, 0) || m_back->m_rows.empty()) {
            ADD_FAILURE() << "the rung image does not read back";
            return {};
        }
        std::vector<const CDrawObjLad*> boxes;
        for (const auto& element : m_back->m_rows[0]->Elements())
            if (element->m_nKind != LAD_KIND_LINE && element->m_nKind != LAD_KIND_NO_CONTACT)
                boxes.push_back(element.get());
        return boxes;
    }

private:
    std::unique_ptr<CRung> m_rung;
    std::unique_ptr<CRung> m_back;
};
