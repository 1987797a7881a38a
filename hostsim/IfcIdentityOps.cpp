// Table entry for an element's IFC identity ('GIFC'): the GlobalId and Name of the IFC entity an
// element was imported from. The host keeps them from the import as each element's `ifc` member in
// the project file's text (docs/ifc-import.md); they are read from that text the first time any is
// asked for, and kept with the project. A model not imported from IFC answers at once.
// The failure switch is consulted by selector in Host::Dispatch.
#include "Host.h"
#include "ProjectFileRead.h"

#include <algorithm>
#include <cstring>

namespace HostSim {

namespace {

// The `ifc` members of the text's elements; elements without one, or a text that does not parse,
// give none.
std::shared_ptr<const IfcIdentities> ReadIfcIdentities (const ProjectText& text)
{
    auto identities = std::make_shared<IfcIdentities> ();
    ProjectDom dom;
    simdjson::dom::element root;
    if (text.empty () || dom.Parse (text.data (), text.size (), &root) != simdjson::SUCCESS)
        return identities;
    simdjson::dom::array elements;
    if (root["elements"].get (elements) != simdjson::SUCCESS)
        return identities;
    for (simdjson::dom::element element : elements) {
        int64_t type = 0, index = 0;
        simdjson::dom::object ifc;
        if (element["type"].get (type) != simdjson::SUCCESS || element["index"].get (index) != simdjson::SUCCESS ||
            element["ifc"].get (ifc) != simdjson::SUCCESS)
            continue;
        IfcIdentity identity;
        std::string_view value;
        if (ifc["globalId"].get (value) == simdjson::SUCCESS)
            identity.globalId = value;
        if (ifc["name"].get (value) == simdjson::SUCCESS)
            identity.name = value;
        (*identities)[{static_cast<API_ElemTypeID> (type), static_cast<Int32> (index)}] = std::move (identity);
    }
    return identities;
}

// Cut, when it must be, before a character rather than inside one.
void CopyText (char* field, size_t size, const std::string& text)
{
    size_t length = text.size ();
    if (length > size - 1) {
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char> (text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memset (field, 0, size);
    std::memcpy (field, text.data (), length);
}

// 'GIFC': par1 the element's head (typeID, index), par2 the identity record.
GSErrCode GetElemIfcIdentity (Host& host, AddonClient&, void* par1, void* par2)
{
    const auto* head = static_cast<const API_Elem_Head*> (par1);
    auto* identity = static_cast<API_ElemIFCIdentity*> (par2);
    if (head == nullptr || identity == nullptr)
        return APIERR_BADPARS;
    if (host.project.FindElement (head->typeID, head->index) == nullptr)
        return APIERR_BADID;
    std::memset (identity, 0, sizeof (API_ElemIFCIdentity));
    if (!host.project.ifcImported)
        return NoError;
    if (host.project.ifcIdentities == nullptr)
        host.project.ifcIdentities = ReadIfcIdentities (host.project.fileText);
    const auto found = host.project.ifcIdentities->find ({head->typeID, head->index});
    if (found == host.project.ifcIdentities->end ())
        return NoError;
    identity->imported = 1;
    CopyText (identity->globalId, sizeof identity->globalId, found->second.globalId);
    CopyText (identity->name, sizeof identity->name, found->second.name);
    return NoError;
}

}   // namespace

void InstallIfcIdentityOps (Host& host, API_HostTable&)
{
    host.RegisterSelector (OpGroup::Goodies, APIAny_GetElemIFCIdentityID, &GetElemIfcIdentity);
}

}   // namespace HostSim
