// Import: which of a product's representations are its 3D body ('Body' or 'Facetation'; without
// any so named, those with no identifier that are not curves, boxes or annotations), and the
// library's wide texts as UTF-8. Shared by the model walk and the geometry converter.
#pragma once

#include "StepText.h"

#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>

#include <string>
#include <vector>

namespace Import {

inline std::string Utf8 (const std::wstring& text)
{
    std::string out;
    out.reserve (text.size ());
    for (const wchar_t w : text) {
        uint32_t c = static_cast<uint32_t> (w);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0)
            c = 0xFFFD;
        AppendUtf8 (out, c);
    }
    return out;
}

template <class Label> std::string LabelText (const shared_ptr<Label>& label)
{
    return label ? Utf8 (label->m_value) : std::string ();
}

inline std::string Lower (std::string s)
{
    for (char& c : s)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return s;
}

inline std::vector<shared_ptr<IfcRepresentation>> BodyRepresentations (const ::IfcProduct& product)
{
    std::vector<shared_ptr<IfcRepresentation>> named, unnamed;
    if (!product.m_Representation)
        return named;
    for (const auto& rep : product.m_Representation->m_Representations) {
        if (!rep)
            continue;
        const std::string id = Lower (LabelText (rep->m_RepresentationIdentifier));
        const std::string type = Lower (LabelText (rep->m_RepresentationType));
        if (id == "body" || id == "facetation")
            named.push_back (rep);
        else if (id.empty () && type != "boundingbox" && type != "curve2d" && type != "curve3d" &&
                 type != "geometriccurveset" && type != "annotation2d" && type != "point")
            unnamed.push_back (rep);
    }
    return named.empty () ? unnamed : named;
}

}   // namespace Import
