// The stand-in host's project file: a versioned JSON document (docs/project-format.md) that holds
// one Project. Loading checks every member and fills the caller's Project only when the whole file
// is sound; it keeps the text, and saving writes that text back with only what the model changed
// rewritten (members this host does not read, number spellings, order and layout stay), replacing
// the file atomically (temporary file, flush, rename).
//
// A load notes the file it read (Project::opened and onDisk, FileStamp.h). A save checks where it
// writes first (SaveTarget.h): it refuses an IFC file's name, a file of another format, a
// symbolic link the protected-links rule refuses, and the file the model came from when that
// changed on disk since the load or the last save (checked again under a lock on the folder just
// before the rename, FolderLock.h, so two savers of one file cannot both succeed); then it notes
// what it wrote.
//
// Failures: both answer false and set `error` to one line naming the file, the place (a JSON path
// such as `$.elements[3].story`) and what was expected. A failed load leaves the Project as it was;
// a failed or refused or interrupted save (Ctrl-C, SIGTERM, SIGHUP) leaves the previous file byte for byte
// as it was and no temporary file behind; a file without write permission is not saved over. A
// save that takes more than a second shows its progress on standard error when that is a
// terminal. Host main thread only.
#pragma once

#include "Project.h"
#include "ProjectFileFormat.h"

#include <functional>
#include <string>

namespace HostSim {

// A save removes the temporary files a killed save left beside the file once nothing has written
// them for this long: no save under way, in any process or on any machine, leaves its file so long.
constexpr Int64 LeftoverAgeSeconds = 3600;

bool LoadProject (const std::string& path, Project* project, std::string* error);

// The two steps of LoadProject: the file's bytes ("PATH: cannot open: ...", "PATH: cannot read:
// ..."), then the project in them (`path` only names the file in messages and in the Project).
// `stamp`, when given, gets the file's stamp with the hash of the bytes read.
bool ReadProjectText (const std::string& path, ProjectText* text, std::string* error, FileStamp* stamp = nullptr);
bool LoadProjectText (const std::string& path, ProjectText text, Project* project, std::string* error);

// Faults for tests of failed saves: asked before each step of replacing the file ("create" the
// temporary file, "write" it, "flush" it, "rename" it over the project file); an answer other than 0
// fails that step with that errno value.
using SaveFaults = std::function<int (const char* step)>;

bool SaveProject (const Project& project, const std::string& path, std::string* error,
                  const SaveFaults& faults = nullptr);

// The text SaveProject would write, in memory. Throws SaveError (ProjectFileWrite.h) as the save
// would fail.
std::string ProjectFileText (const Project& project);

}   // namespace HostSim
