// Where a project save, --save-as, an export or tessera-import may write, checked before anything
// is written. Never over the file that was opened (compared as files: a link, a second name or
// `./` still name it); never over a file of another format (FileKind.h: a project save replaces
// only a project file, an export never a project or IFC file); never a project under an IFC
// file's name; never through a symbolic link the protected-links rule refuses (SaveLinks.h); and
// never over a project file that changed on disk since the model read or wrote it (FileStamp.h).
//
// Failures: each answers false with `error` one line naming the path, the other file where there
// is one, and what to do instead. Nothing is changed on disk by any of them.
#pragma once

#include "Project.h"

#include <string>

namespace HostSim {

// The project saver's check of `path`; `target` is the file it replaces (links followed).
bool CheckSaveTarget (const Project& project, const std::string& path, std::string* target, std::string* error);

// The part of that check that another program can upset meanwhile, made again under the folder
// lock just before the rename: the file there is still a project file, and still the one the
// model read or wrote when it is that one.
bool CheckStillReplaceable (const Project& project, const std::string& path, const std::string& target,
                            std::string* error);

// Notes the file a project was made from when the load did not (an imported IFC file).
void NoteOpenedFile (const std::string& path, Project* project);

// tessera-host's --save-as, before the session runs.
bool CheckSaveAs (const Project& project, const std::string& saveAs, std::string* error);

// An answer of the host's save-file dialog (an export's file).
bool CheckExportTarget (const Project& project, const std::string& path, std::string* error);

// tessera-import's output, before the import runs.
bool CheckImportTarget (const std::string& in, const std::string& out, std::string* error);

}   // namespace HostSim
