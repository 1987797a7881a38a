// ApplyPlan: the plan that meets a polygon budget, applied as a user would: the add-on's export
// command asked for the plan (a census export in JSON to a temporary file, the budget in the
// dialog's field), then each of its changes made through Tessera's palette and change dialog
// (SetLevel.h), after which the add-on counts again. `tessera-host --apply-plan --budget N` runs
// it after the first click's count.
//
// Answers an Outcome: the export failing, a plan the file does not hold, or a change the palette
// refuses fails it (the changes made before stay, as a user's would). `promised` gets the plan's
// total after its changes and `steps` the number of changes. The temporary file is removed, also
// on Ctrl-C, SIGTERM or SIGHUP. Host main thread only.
#pragma once

#include "Host.h"
#include "Session.h"

namespace HostSim {

Outcome ApplyPlan (Session& session, Host& host, Int64 budget, Int64* promised, size_t* steps);

}   // namespace HostSim
