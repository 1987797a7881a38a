// Writes files whole or not at all. Each file's bytes go to a new file beside its target
// (`NAME.tmp-XXXXXX`), are flushed to disk, and the new files are renamed over the targets only
// when every one of them is written. An existing target keeps its permissions; a new one gets
// 0666 less the process's umask.
//
// Several files are one unit: every target is checked first (a regular file or none, and not
// read-only: no write permission for the user, even for root, as project saves refuse it), then
// every new file is written, then all are renamed into place with SIGINT, SIGTERM and SIGHUP held
// off. A replaced target is kept as a hard link `NAME.old-PID-N` (a copy where the file system has
// no links) until every rename is done; when one fails, the files renamed before it are put back
// and new ones removed.
//
// On any failure no target has changed, nothing is left beside them, and `error` names the file
// and the reason. A fatal signal (SIGINT, SIGTERM, SIGHUP) while the files are written removes
// them before the program ends (gs/RemovedOnSignal). Host main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct FileToWrite {
    std::string path;
    std::string bytes;
};

// Faults for tests: asked before each step for a target ("write" its new file, "backup" the file
// it replaces, "rename" the new file over it); an answer other than 0 fails that step with that
// errno value.
using WriteFaults = std::function<int (const char* step, const std::string& path)>;

bool WriteFilesAtomically (const std::vector<FileToWrite>& files, std::string* error,
                           const WriteFaults& faults = nullptr);
bool WriteFileAtomically (const std::string& path, const std::string& bytes, std::string* error);
