// SetLevel: gives one library part a detail level by its name, as a user does it in Tessera's
// palette: the palette opened when it is not (the first count), the part's kind expanded, the
// part's row double-clicked in the size list (page 32513, list 6), and in the change dialog
// (32402) the level chosen and OK pressed; the add-on then counts again when a level changed. The
// one session action
// that knows Tessera's own windows, by the numbers a session script would use for them
// (resources/Tessera.rsrc). `tessera-host --set-level` and the script step `set-level` both run it.
//
// A part is named by its name or its unique-ID text, as the project holds them; a level by the
// name the change dialog shows or its number (0 the first line). Failures answer an Outcome: a
// request that cannot be read, a name no part has or several parts share (the candidates with
// their unique IDs), a level the part does not offer (the levels it offers), a row the palette
// does not show or shows grayed. A refused level closes the dialog with Cancel, so the add-on's
// table stays as it was. Host main thread only.
#pragma once

#include "Project.h"
#include "Session.h"

#include <string>

namespace HostSim {

// One change asked for: a part (name or unique ID) and a level (a name or a number).
struct LevelRequest {
    std::string part;
    std::string level;
};

// "NAME=LEVEL", split at the last '=' (a part's name may hold one, a level's name does not);
// neither side empty. False with a message quoting the text.
bool ParseLevelRequest (const std::string& text, LevelRequest* request, std::string* error);

// The library part of `project` that `name` names: the part with that unique-ID text (case aside),
// else the one part with that name. False with a message when none has it or several share it.
bool FindPartByName (const Project& project, const std::string& name, const LibPart** part, std::string* error);

// Gives the part its level through the palette and the change dialog (above).
Outcome SetLevel (Session& session, const LevelRequest& request);

}   // namespace HostSim
