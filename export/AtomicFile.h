// Writes a whole file atomically: the bytes go to a new file beside the target, are flushed to
// disk, and the new file is renamed over the target. An existing target keeps its permissions; a
// new one gets 0666 less the process's umask. On any failure the target is untouched, the file
// beside it is removed, and `error` names the file and the reason.
#pragma once

#include <string>

bool WriteFileAtomically (const std::string& path, const std::string& bytes, std::string* error);
