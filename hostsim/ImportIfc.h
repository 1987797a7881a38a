// HostSim::ImportIfcFile, ImportIfcText: an IFC file imported (import/IfcImport.h) into a project of
// the stand-in host (ImportedProject.h), for its program, tessera-import and the tests. Failures are
// the importer's; the project is then left as it was.
#pragma once

#include "Project.h"
#include "import/IfcImport.h"

#include <string>

namespace HostSim {

Import::ImportStatus ImportIfcFile (const std::string& path, Project* project, Import::ImportReport* report,
                                    std::string* error, const Import::ImportOptions& options = {});
Import::ImportStatus ImportIfcText (const std::string& name, std::string text, Project* project,
                                    Import::ImportReport* report, std::string* error,
                                    const Import::ImportOptions& options = {});

}   // namespace HostSim
