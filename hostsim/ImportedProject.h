// HostSim::ImportedProject: an imported IFC model (import/ImportedModel.h) as the stand-in host's
// project: its stories, library parts (each with the detail parameter and its bodies at each
// value) and elements, marked as imported, going by the model's name until saved.
//
// The project keeps the model (Project::importedFrom) while it has no file text, so that the
// project file's writer writes where each story, part and element came from (docs/ifc-import.md,
// "What the project file keeps") as members of the document it writes, in the one pass: nothing
// is written, parsed and written again. The elements' IFC identities are taken from the model at
// once. Needs nothing of the importer but its plain model; ImportIfc.h runs an import into a
// project.
#pragma once

#include "Project.h"
#include "import/ImportedModel.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace HostSim {

Project ProjectOf (std::shared_ptr<const Import::ImportedModel> model);

// A new document of the project (ProjectFileWrite.cpp) with where each thing came from: the
// `ifcImport` member after `version`, and each story's, part's and element's `ifc` (and layer)
// members after its own. The layout imported project files have always had: two spaces, a member
// or item per line.
std::string ImportedProjectText (const Import::ImportedModel& model, nlohmann::ordered_json document);

}   // namespace HostSim
