// A new project file's text, for a project made in code: every section, laid out one member or
// item per line except that a value which fits within 100 columns stays on one line, so that a
// saved project reads like a hand-written one; for a project just imported, the document with
// where each thing came from, as imported files have always been laid out (ImportedProject.h).
// Internal to the saver (ProjectFileWrite.cpp).
// Failures: nlohmann's exception for a text of the model that is not UTF-8.
#pragma once

#include "Project.h"

#include <string>

namespace HostSim {

// The whole text, with its final line end.
std::string NewProjectText (const Project& project);

}   // namespace HostSim
