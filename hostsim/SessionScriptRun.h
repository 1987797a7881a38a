// The session script's runner: acts a parsed script's steps (SessionScript.h) on a Session, in
// order, and stops at the first that fails. It also starts the session for a script, so that the
// script's leading `fail` lines set the host's failure switch before the add-on's start-up calls.
//
// Failures: a step that fails answers its Outcome with the file, line and action in front of the
// message; a `fail` naming an operation the host lacks is bad input (status 2) found before
// anything runs. Host main thread only.
#pragma once

#include "Session.h"
#include "SessionScript.h"

namespace HostSim {

// Checks what only the host can: every `fail` names an operation it has. Bad input (status 2)
// naming the first line that does not; nothing is run.
Outcome CheckSessionScript (const Session& session, const SessionScript& script);

// Runs the steps; after the last one, queued answers that no dialog used are a failure.
Outcome RunSessionScript (Session& session, const SessionScript& script);

// Checks the whole script, runs its leading `fail` and `fail-clear` lines (taken out of `script`),
// so the failure switch they set reaches the add-on's start-up calls and counts calls from the
// very first, then starts the add-on (Session::Start). The rest of `script` is for
// RunSessionScript once a project is current.
Outcome StartSessionWithScript (Session& session, SessionScript* script);

}   // namespace HostSim
