// The stand-in host's project model: what a real host would hold of an open project, as far as
// add-ons reach it. Plain data (but library parts, LibPart.h, whose model changes only through their
// accessors), owned by the Host; operations (the *Ops.cpp files) read and change it, the project
// file (ProjectFile.h) loads and saves it. Element kinds are the host's numbers.
#pragma once

#include "BodyCounts.h"
#include "FileStamp.h"
#include "LibPart.h"
#include "ParamValues.h"
#include "ProjectText.h"
#include "api/APIdefs.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Import {
struct ImportedModel;
}

namespace HostSim {

// The element kinds the model holds more of: placements of library parts, and placed modules.
inline bool IsPlacement (API_ElemTypeID type)
{
    return type >= 4 && type <= 7;
}
constexpr API_ElemTypeID PlacedModuleType = 28;

struct Story {
    Int16 index = 0;
    std::string name;
    double level = 0.0;
};

struct Element {
    API_ElemTypeID type = 0;
    Int32 index = 0;
    UInt32 variation = 0;            // four-character code; 'SYST' marks a stair
    Int16 story = 0;                 // story index
    Int32 libInd = 0;                // placements (types 4 to 7)
    bool shownLayer = true;          // element filter 2
    bool ownWorkspace = true;        // element filter 16
    Int32 moduleInstance = 0;        // the placed module (type 28) holding it; 0 none
    // placed modules (type 28) only:
    Int32 moduleKind = 0;            // 1 for a hotlinked module instance
    bool hotlinkFlag = false;        // head flag byte
    Int32 linkWord = 0;              // second word of the link block; 0 means not linked
    bool hasLinkBlock = false;
    // 3D model: polygons per body; none = no 3D model. Placements take theirs from the library part.
    bool has3D = true;
    BodyCounts bodies;
    // placements: own parameter values by name (text parameters), overriding the part's defaults
    ParamValues paramValues;
};

// Where an element imported from IFC came from, as the import noted it in the project file.
struct IfcIdentity {
    std::string globalId;
    std::string name;
};
using IfcIdentities = std::map<std::pair<API_ElemTypeID, Int32>, IfcIdentity>;   // by kind and index

struct Selection {
    Int32 kind = 0;             // 0 nothing, 1 elements, 2 and above a marquee
    bool multiStory = false;    // marquee reaches all stories
    std::vector<std::pair<API_ElemTypeID, Int32>> elements;   // in selection order
    std::vector<std::pair<double, double>> polygon;           // a marquee's corner points (x, y)
};

// The host's one open parameter session ('OPAR' to 'CPAR'): whose parameters are open and the
// values changed with 'CHGP' since it opened, by parameter name. Transient: never saved.
struct ParamSession {
    bool open = false;
    Int32 libInd = 0;              // the library part whose parameters these are
    API_ElemTypeID type = 0;       // a placement's kind and index; 0 when the part's own are open
    Int32 index = 0;
    std::map<std::string, std::string> changes;
};

struct ModuleDataBlock {
    Int32 version = 0;
    UInt16 platformSign = 0;
    std::string bytes;   // exact bytes
};

struct Project {
    std::string path;                // the file it came from; empty for a project made in code
    std::vector<Story> stories;      // ascending index
    bool skipNullFloor = false;      // story numbering skips zero
    Int16 currentStory = 0;
    API_WindowTypeID currentWindow = 1;
    API_DatabaseInfo currentDatabase{1, 0};
    std::vector<LibPart> libParts;   // libParts[i].index == i + 1
    // Elements by kind; slot i holds index i + 1; an empty slot is a deleted element.
    std::map<API_ElemTypeID, std::vector<std::optional<Element>>> elements;
    Selection selection;
    std::map<std::string, ModuleDataBlock> moduleData;   // by add-on name
    // The project file's text as loaded: saving writes back what did not change, so members this
    // host does not read, number spellings and layout survive. Empty for a project made in code.
    ProjectText fileText;
    // The model came from an IFC file: imported now, or a project file the importer wrote (one
    // with `ifcImport`). Its elements' IFC identities are the `ifc` members of fileText's
    // elements, read once when first asked for (ifcIdentities, shared by copies of the project).
    bool ifcImported = false;
    mutable std::shared_ptr<const IfcIdentities> ifcIdentities;
    // A model imported from IFC and not yet saved goes by this name: the IFC project's Name, else
    // the IFC file's name without extension. Not part of the project file.
    std::string importedName;
    // The IFC model a project without file text was imported from (ImportedProject.h): where each
    // story, part and element came from, which the project file's writer writes beside them.
    std::shared_ptr<const Import::ImportedModel> importedFrom;
    ParamSession paramSession;                           // not part of the project file
    // Not part of the project file: the file the model was opened from (a project file, or the IFC
    // file it was imported from) as it was then, which no export or --save-as writes over; and the
    // project file it was last read from or written to, as it was then, which a save replaces only
    // while it is still that (a save notes what it wrote, hence mutable). FileStamp.h.
    FileStamp opened;
    mutable FileStamp onDisk;
    // Not part of the model: the element slot whose followers FindElement last asked for ahead
    // (a walk finds each element several times; once is enough).
    mutable const void* readAheadFrom = nullptr;

    Element* FindElement (API_ElemTypeID type, Int32 index);
    const Element* FindElement (API_ElemTypeID type, Int32 index) const;
    LibPart* FindLibPart (Int32 index);
    Element& AddElement (Element element);   // at element.index, or the next free index when 0
    LibPart& AddLibPart (LibPart part);      // at the next index
};

}   // namespace HostSim
