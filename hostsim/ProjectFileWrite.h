// The project file's text for a save: the text the project was loaded from, with only what the
// model changed rewritten (unknown members, number spellings, order and layout stay as written;
// members at their default are written only where the file had them), or, for a project made in
// code, a new document laid out one member or item per line. Internal to the project file
// (ProjectFile.cpp). Its parts: ProjectFileNew.h (a new document), ProjectFileChanges.h (what
// changed, over ProjectFileEditor.h, ProjectFileEdits.h and ProjectFileLayout.h) and
// ProjectFileValues.h (the model's values as JSON).
//
// The text goes out in pieces to `sink`, in order, so a save holds no second copy of the file.
// Failures: throws SaveError (a text of the model that is not UTF-8) before the first piece that
// depends on it; a sink that answers false stops the writing (WriteProjectText then answers false).
// Host main thread only.
#pragma once

#include "Project.h"

#include <functional>
#include <string>
#include <string_view>

namespace HostSim {

struct SaveError {
    std::string what;
};

using TextSink = std::function<bool (std::string_view piece)>;
// Told how far the save is, from 0 to 1, now and then.
using SaveProgress = std::function<void (double done)>;

bool WriteProjectText (const Project& project, const TextSink& sink, const SaveProgress& progress = nullptr);

}   // namespace HostSim
