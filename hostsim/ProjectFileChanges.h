// What a save changes in the loaded text of a project file, as edits of that text: only what the
// model changed is rewritten (members this host does not read, number spellings, order and layout
// stay as written; members at their default are written only where the file had them). Internal
// to the saver (ProjectFileWrite.cpp).
//
// Failures: throws JsonFault when a piece of the loaded text no longer reads, LoadError or
// JsonFault when the reader refuses it, and nlohmann's exception for a text of the model that is
// not UTF-8; the saver turns each into its SaveError. `progress` is told up to 0.8.
#pragma once

#include "ProjectFileEdits.h"

#include <functional>

namespace HostSim {

// The edits, in no particular order (SortEdits puts them in the text's), for project.fileText.
Edits LoadedTextEdits (const Project& project, const std::function<void (double done)>& progress);

}   // namespace HostSim
