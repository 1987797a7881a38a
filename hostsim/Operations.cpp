// The operations the host's failure switch can name: every table entry that counts its calls,
// saving's own steps, and the selectors of the grouped operations registered now. A name not
// among them could never fail, so a script that names one is refused rather than ignored.
#include "Host.h"

#include <algorithm>
#include <iterator>

namespace HostSim {

namespace {

// Sorted; every name a `failures.Check ("...")` in the *Ops.cpp files and Session.cpp passes.
const char* const namedOperations[] = {
    "ACAPI_3D_GetComponent",
    "ACAPI_CloseUndoableSession",
    "ACAPI_DisposeAddParHdl",
    "ACAPI_DisposeElemMemoHdls",
    "ACAPI_Element_Change",
    "ACAPI_Element_Filter",
    "ACAPI_Element_Get",
    "ACAPI_Element_Get3DInfo",
    "ACAPI_Element_GetMemo",
    "ACAPI_Element_GetNum",
    "ACAPI_Element_Select",
    "ACAPI_GetOwnLocation",
    "ACAPI_Install_MenuHandler",
    "ACAPI_Install_ModulDataMergeHandler",
    "ACAPI_LibPart_Get",
    "ACAPI_LibPart_Search",
    "ACAPI_ModulData_Get",
    "ACAPI_ModulData_GetInfo",
    "ACAPI_ModulData_Store",
    "ACAPI_Notify_CatchProjectEvent",
    "ACAPI_OpenUndoableSession",
    "ACAPI_RegisterModelessWindow",
    "ACAPI_Register_Menu",
    "ACAPI_ResetResModule",
    "ACAPI_Resource_GetLocStr",
    "ACAPI_SaveFileDialog",
    "ACAPI_Selection_Get",
    "ACAPI_UnregisterModelessWindow",
    "ACAPI_UseOwnResModule",
    "ACAPI_WriteReport",
    "SaveProject:create",
    "SaveProject:flush",
    "SaveProject:rename",
    "SaveProject:write",
};

}   // namespace

bool Host::HasOperation (const std::string& name) const
{
    const auto named = std::find_if (std::begin (namedOperations), std::end (namedOperations),
                                     [&name] (const char* known) { return name == known; });
    if (named != std::end (namedOperations))
        return true;
    for (const auto& [key, proc] : selectors)
        if (SelectorName (key.second) == name)
            return true;
    return false;
}

}   // namespace HostSim
