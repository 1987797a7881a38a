/*
 * Makes the add-on compute a plan by running its export command into a temporary JSON file. It
 * reads the plan's steps and total back through ExportDocument, then makes each change with
 * SetLevel in the plan's order. The budget reaches the export only through the host's dialog
 * option, so that option is set before ExportCommand runs.
 */
#include "ApplyPlan.h"

#include "ExportJson.h"
#include "SetLevel.h"
#include "gs/RemovedOnSignal.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace HostSim {

Outcome ApplyPlan (Session& session, Host& host, Int64 budget, Int64* promised, size_t* steps)
{
    const char* folder = std::getenv ("TMPDIR");
    std::string path =
        std::string (folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tessera-plan-XXXXXX.json";
    // mkstemps replaces the six X's and keeps the 5-character suffix ".json"; the descriptor is
    // closed at once, since only the name is passed on.
    const int fd = mkstemps (path.data (), 5);
    if (fd < 0)
        return Outcome::Fail ("--apply-plan: cannot make a temporary file in " + path);
    close (fd);
    GS::RemovedOnSignal removedOnSignal (path);
    struct Removed {
        std::string path;
        ~Removed () { unlink (path.c_str ()); }
    } removed{path};

    host.hasDialogOption = true;
    host.dialogOption = budget;
    const Outcome made = session.ExportCommand (path);
    if (!made.IsOk ())
        return Outcome::Fail ("--apply-plan: the plan could not be made: " + made.message);
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf ();
    ExportDocument document;
    const bool parsed = document.Parse (text.str ());
    const ExportValue doc = document.Root ();
    if (!parsed || !doc.IsObject () || !doc.Has ("plan") || !doc["plan"].IsObject ())
        return Outcome::Fail ("--apply-plan: the add-on's export holds no plan");

    // Every step is read before any change is made, so a malformed step fails the run with nothing
    // changed.
    std::vector<LevelRequest> requests;
    try {
        const ExportValue plan = doc["plan"];
        for (const ExportValue& step : plan["steps"].Items ())
            requests.push_back ({step["uniqueId"].Text (), step["to"]["name"].Text ()});
        *promised = plan["totalAfter"].Integer ();
    } catch (const ExportFault& e) {
        return Outcome::Fail ("--apply-plan: the add-on's plan cannot be read: " + e.message);
    }
    *steps = requests.size ();
    for (const LevelRequest& request : requests) {
        Outcome set = SetLevel (session, request);
        if (!set.IsOk ()) {
            set.message = "--apply-plan: " + request.part + " to " + request.level + ": " + set.message;
            return set;
        }
    }
    return Outcome::Ok ();
}

}   // namespace HostSim
