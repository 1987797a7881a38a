/*
 * Drives one add-on client against the simulated host. Start calls the add-on's CheckEnvironment,
 * RegisterInterface and Initialize; Finish closes any open project and then calls FreeData. Open,
 * Close, Save and Merge change host.project and deliver project events through the handler the
 * add-on installed. Menu, export and palette messages call the add-on's registered callbacks,
 * while the user's actions find a live panel by resource id and drive it with DG drivers. Print
 * writes host state to `out`, and queued answers to modal dialogs go to the agent, with
 * answerLines noting where each came from.
 */
#include "Session.h"

#include "ProjectFile.h"

#include "dg/Driver.h"
#include "dg/ListBoxState.h"
#include "dg/ListDriver.h"
#include "dg/PanelState.h"
#include "dg/TextRenderer.h"
#include "gs/VisibleText.h"
#include "dg/WindowState.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

namespace HostSim {

namespace {

std::string CodeText (GSErrCode code)
{
    char text[16];
    // A code of 0x80 is written as "0x00000080"; 16 bytes hold the ten characters and the
    // terminating zero.
    std::snprintf (text, sizeof text, "0x%08X", static_cast<unsigned> (code));
    return text;
}

// A block of lines as the terminal shows it: control characters and bidirectional overrides in
// names (ESC[2J, U+202E) are printed as escapes, so no name can drive the terminal.
void WriteBlock (std::ostream& out, const std::string& text)
{
    out << GS::VisibleText (text, GS::VisibleFor::Terminal);
    // Each block ends with a newline so the next starts on its own line; an empty text gets no
    // newline added.
    if (!text.empty () && text.back () != '\n')
        out << '\n';
}

// A block's bytes on one line: printable ASCII as is, the rest escaped.
std::string EscapedBytes (const std::string& bytes)
{
    std::string text;
    for (const char c : bytes) {
        // Bytes are read unsigned so 0x80–0xFF reach the hex branch. A backslash is doubled so
        // every escape stays unambiguous: a tab becomes \x09 and byte 0xE9 becomes \xE9.
        const auto byte = static_cast<unsigned char> (c);
        if (byte == '\\')
            text += "\\\\";
        else if (byte == 0)
            text += "\\0";
        else if (byte == '\n')
            text += "\\n";
        else if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else {
            char hex[8];
            std::snprintf (hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
}

// The newest live panel built from dialog resource `resourceId`, preferring one the user can act
// on now (a palette's pages only while it is shown); 0 when there is none.
Int32 FindPanel (Int16 resourceId)
{
    Int32 found = 0;
    const std::vector<Int32> live = DG::PanelStore::LivePanels ();
    // Walks the live list from its end. The first matching panel the user can act on is returned
    // at once; otherwise the first match met is kept as the fallback.
    for (auto it = live.rbegin (); it != live.rend (); ++it) {
        const DG::PanelState* state = DG::PanelStore::Find (*it);
        if (state == nullptr || state->resourceId != resourceId)
            continue;
        if (DG::Windows::WhyUserCannotAct (*it).empty ())
            return *it;
        if (found == 0)
            found = *it;
    }
    return found;
}

Outcome NoPanel (Int16 resourceId)
{
    return Outcome::Fail ("no dialog " + std::to_string (resourceId) + " is open");
}

// The one visible modeless window (panel 0 of the actions), or a failure saying why there is none.
Outcome ThePalette (Int32* id)
{
    const std::vector<Int32> windows = Session::VisibleModelessWindows ();
    // No shown modeless window and several of them are both failures, so an action never picks one
    // of several palettes.
    if (windows.size () != 1)
        return Outcome::Fail (windows.empty () ? "no palette is open" : "several palettes are open");
    *id = windows.front ();
    return Outcome::Ok ();
}

// The panel of dialog resource `panel`, or the one visible palette when `panel` is 0.
Outcome PaletteOrPanel (Int16 panel, Int32* id)
{
    if (panel == 0)
        return ThePalette (id);
    // Stores the found panel in `*id` and tests it in one step; 0 means no live panel has that
    // resource.
    if ((*id = FindPanel (panel)) == 0)
        return NoPanel (panel);
    return Outcome::Ok ();
}

Outcome Driven (bool done, const std::string& error)
{
    return done ? Outcome::Ok () : Outcome::Fail (error);
}

}   // namespace

Session::Session (Host& host, AddonClient& client, std::ostream& out)
    : host (host), client (client), out (out), useAgent (agent)
{
}

Session::~Session () = default;

Outcome Session::AddonResult (const char* what, GSErrCode code) const
{
    if (code == NoError)
        return Outcome::Ok ();
    return Outcome::Fail (client.modulePath + ": " + what + " answered error " + CodeText (code));
}

// ---- the add-on's start and end ---------------------------------------------------------

Outcome Session::Start ()
{
    const API_ExportedFuncs& entries = client.entries;
    // All three entry points are checked before any is called, so an add-on that lacks one is
    // refused before any of them runs.
    if (entries.checkEnvironment == nullptr || entries.registerInterface == nullptr || entries.initialize == nullptr)
        return Outcome::Fail (client.modulePath +
                              ": the add-on exports no CheckEnvironment, RegisterInterface or Initialize");
    API_EnvirParams envir{};
    // An answer of 0 from CheckEnvironment is the add-on's refusal.
    if (entries.checkEnvironment (&envir) == 0)
        return Outcome::Fail (client.modulePath + ": the add-on refused to run here (CheckEnvironment answered 0)");
    Outcome result = AddonResult ("RegisterInterface", entries.registerInterface ());
    if (!result.IsOk ())
        return result;
    // Set before Initialize is called, so Finish calls FreeData even when Initialize answered an
    // error.
    initializeCalled = true;
    return AddonResult ("Initialize", entries.initialize ());
}

Outcome Session::Finish ()
{
    // Closing first gives the add-on its Closing event before FreeData.
    if (projectOpen)
        Close ();
    if (!initializeCalled || client.entries.freeData == nullptr)
        return Outcome::Ok ();
    // Cleared before the call, so a second Finish does not call FreeData again.
    initializeCalled = false;
    return AddonResult ("FreeData", client.entries.freeData ());
}

// ---- the project ------------------------------------------------------------------------

void Session::DeliverEvent (Int32 event)
{
    const APIProjectEventHandlerProc handler = client.eventHandler;
    // The event goes out only when its bit is in the mask the add-on registered.
    if (handler != nullptr && (client.eventMask & event) != 0)
        handler (event, 0);
}

void Session::MakeCurrent (Project project, Int32 event)
{
    // Opening over an open project closes it first, so the add-on sees Closing before
    // OpenedProject.
    if (projectOpen)
        Close ();
    host.project = std::move (project);
    // The undo stack is emptied whenever the project changes, so no undo reaches back into an
    // earlier project.
    host.undoStack.clear ();
    projectOpen = true;
    DeliverEvent (event);
}

Outcome Session::Open (const std::string& path)
{
    Project loaded;
    std::string error;
    if (!LoadProject (path, &loaded, &error))
        return Outcome::Bad (error);
    MakeCurrent (std::move (loaded), ProjectEvent::OpenedProject);
    return Outcome::Ok ();
}

Outcome Session::Close ()
{
    if (!projectOpen)
        return Outcome::Fail ("no project is open");
    DeliverEvent (ProjectEvent::Closing);
    host.project = Project ();
    host.undoStack.clear ();
    projectOpen = false;
    return Outcome::Ok ();
}

Outcome Session::Save ()
{
    if (!projectOpen)
        return Outcome::Fail ("no project is open to save");
    if (host.project.path.empty ())
        return Outcome::Fail ("the open project has no file to save to");
    // BeforeSave goes out even when the save then fails.
    DeliverEvent (ProjectEvent::BeforeSave);
    std::string error;
    // Maps a save step to the host's injected failures. `name + 12` skips the twelve characters of
    // "SaveProject:", so step "write" matches "SaveProject:write". When host.failures reports an
    // error for that name, the step fails with EIO; any other step answers 0.
    const SaveFaults faults = [this] (const char* step) -> int {
        static const char* const names[] = {"SaveProject:create", "SaveProject:write", "SaveProject:flush",
                                            "SaveProject:rename"};
        for (const char* name : names)
            if (std::strcmp (name + 12, step) == 0)
                return host.failures.Check (name) != NoError ? EIO : 0;
        return 0;
    };
    if (!SaveProject (host.project, host.project.path, &error, faults))
        return Outcome::Fail (error);
    return Outcome::Ok ();
}

Outcome Session::Merge (const std::string& path)
{
    if (!projectOpen)
        return Outcome::Fail ("no project is open to merge into");
    Project other;
    std::string error;
    if (!LoadProject (path, &other, &error))
        return Outcome::Bad (error);
    // Module data is keyed by the client's name, so only this add-on's block is merged.
    const auto theirs = other.moduleData.find (client.name);
    if (theirs == other.moduleData.end ())
        return Outcome::Ok ();   // nothing of this add-on's to merge
    const auto ours = host.project.moduleData.find (client.name);
    if (ours == host.project.moduleData.end ()) {
        // Without a block of ours, the other project's block is copied in and no handler is
        // called.
        host.project.moduleData[client.name] = theirs->second;   // nothing to merge with: taken as is
        return Outcome::Ok ();
    }
    if (client.mergeHandler == nullptr)
        return Outcome::Fail (client.modulePath + ": the add-on installed no module-data merge handler");
    // `merged` starts as our block, so a handler that writes nothing leaves ours as the result.
    ModuleDataBlock merged = ours->second;
    const GSErrCode code = host.CallMergeHandler (client, APIMDSetMerge, ours->second, theirs->second, &merged);
    if (code != NoError)
        return AddonResult ("the module-data merge handler", code);
    // Our block is replaced only after the handler answered NoError.
    host.project.moduleData[client.name] = std::move (merged);
    return Outcome::Ok ();
}

Outcome Session::Undo ()
{
    // The reason is chosen by undoDepth: an open undoable operation, or an empty stack.
    if (!host.Undo ())
        return Outcome::Fail (host.undoDepth > 0 ? "an undoable operation is still open" : "there is nothing to undo");
    return Outcome::Ok ();
}

// ---- menu and palette messages ----------------------------------------------------------

Outcome Session::MenuCommand (Int32 n)
{
    if (client.menus.empty ())
        return Outcome::Fail (client.modulePath + ": the add-on registered no menu command");
    // `n` counts from 1. With 2 menus registered, n = 3 fails with "registered 2 menu command(s),
    // not 3".
    if (n < 1 || static_cast<size_t> (n) > client.menus.size ())
        return Outcome::Fail (client.modulePath + ": the add-on registered " + std::to_string (client.menus.size ()) +
                              " menu command(s), not " + std::to_string (n));
    const Int16 menu = client.menus[static_cast<size_t> (n - 1)].menuStrResID;
    const auto handler = client.menuHandlers.find (menu);
    if (handler == client.menuHandlers.end () || handler->second == nullptr)
        return Outcome::Fail (client.modulePath + ": the add-on installed no handler for its menu " +
                              std::to_string (menu));
    API_MenuParams params{};
    params.menuItemRef.menuResID = menu;
    params.menuItemRef.itemIndex = 1;
    // Only refusals raised during this handler count. The first new refusal replaces the outcome,
    // even when the handler answered NoError.
    const size_t refusedBefore = host.fileDialogRefusals.size ();
    const Outcome outcome = AddonResult ("the menu handler", handler->second (&params));
    if (host.fileDialogRefusals.size () > refusedBefore)   // the save-file dialog refused the file: say why
        return Outcome::Fail (host.fileDialogRefusals[refusedBefore]);
    return outcome;
}

Outcome Session::ExportCommand (const std::string& path)
{
    if (client.menus.size () < 2)
        return Outcome::Fail (client.modulePath + ": the add-on registered no export command (a second menu command)");
    const size_t reportBefore = host.report.size ();
    const size_t answersBefore = host.fileDialogAnswers.size ();
    FileDialogAnswer answer;
    answer.path = path;
    // The path is queued as the answer the save-file dialog will take; the export is menu command
    // 2.
    host.fileDialogAnswers.push_back (answer);
    Outcome outcome = MenuCommand (2);
    if (host.fileDialogAnswers.size () > answersBefore) {
        host.fileDialogAnswers.pop_back ();   // the command never asked: the answer is not left for later
        // A handler's error keeps its own message; a success that left the answer unused becomes a
        // failure.
        if (outcome.IsOk ())
            outcome = Outcome::Fail (path + ": the export command did not ask for a file");
    }
    if (!outcome.IsOk ())
        for (size_t i = reportBefore; i < host.report.size (); ++i)
            outcome.message += "\n  " + host.report[i];
    return outcome;
}

Outcome Session::PaletteMessage (Int32 message)
{
    // A callback may unregister windows: call those registered when the message went out.
    const std::map<Int32, APIPaletteControlCallBackProc> windows = client.modelessWindows;
    for (const auto& [reference, callback] : windows) {
        // Skips null callbacks as well as windows unregistered meanwhile.
        if (callback == nullptr || client.modelessWindows.count (reference) == 0)
            continue;   // unregistered by an earlier callback of this message
        const GSErrCode code = callback (reference, message);
        // The first error stops the message going to the remaining windows.
        if (code != NoError)
            return AddonResult ("a palette's control callback", code);
    }
    return Outcome::Ok ();
}

Int32 Session::PanelOf (Int16 resourceId)
{
    return FindPanel (resourceId);
}

// ---- printing ---------------------------------------------------------------------------

std::vector<Int32> Session::VisibleModelessWindows ()
{
    std::vector<Int32> windows;
    for (const Int32 id : DG::PanelStore::LivePanels ()) {
        const DG::WindowState* window = DG::Windows::Find (id);
        if (window != nullptr && window->modeless && window->shown)
            windows.push_back (id);
    }
    return windows;
}

Outcome Session::Print (PrintTarget what)
{
    switch (what) {
    case PrintTarget::Report:
        for (const std::string& line : host.report)
            WriteBlock (out, line.empty () ? "\n" : line);
        break;
    case PrintTarget::Palette:
        for (const Int32 id : VisibleModelessWindows ())
            WriteBlock (out, DG::RenderPanel (id));
        break;
    case PrintTarget::Selection: {
        const Selection& selection = host.project.selection;
        // Kind 0 is no selection and kind 1 a list of elements; any other kind prints as a marquee
        // with its point count.
        if (selection.kind == 0)
            out << "selection: nothing\n";
        else if (selection.kind == 1)
            out << "selection: " << selection.elements.size () << " elements\n";
        else
            out << "selection: marquee of kind " << selection.kind << " with " << selection.polygon.size () << " points"
                << (selection.multiStory ? ", all stories" : "") << "\n";
        // The element list is printed whatever the kind.
        for (const auto& [type, index] : selection.elements)
            out << "element " << type << " " << index << "\n";
        break;
    }
    case PrintTarget::ModuleData:
        if (host.project.moduleData.empty ())
            out << "module data: none\n";
        for (const auto& [name, block] : host.project.moduleData) {
            char sign[8];
            // A sign of 0x1A prints as "001A".
            std::snprintf (sign, sizeof sign, "%04X", static_cast<unsigned> (block.platformSign));
            out << "module data " << name << ": version " << block.version << ", sign " << sign << ", "
                << block.bytes.size () << " bytes\n"
                << EscapedBytes (block.bytes) << "\n";
        }
        break;
    case PrintTarget::Dialogs:
        for (const DG::ShownDialog& dialog : agent.Shown ()) {
            WriteBlock (out, dialog.rendered);
            out << "-- dialog " << dialog.resourceId << " closed "
                << (dialog.response == DG::Accept   ? "with OK"
                    : dialog.response == DG::Cancel ? "with Cancel"
                                                    : "not yet")
                << "\n";
        }
        break;
    case PrintTarget::HostCalls:
        for (const auto& [name, calls] : host.failures.CallCounts ())
            out << "host-call " << name << " " << calls << "\n";
        break;
    case PrintTarget::Menu:
        // Item 1 of the first registered menu, and every item of any menu whose flags were set.
        for (const AddonClient::Menu& menu : client.menus) {
            std::set<Int32> items;
            // The menu is compared by address, so only the first menu gets item 1 when it has no
            // flags set.
            if (&menu == &client.menus.front ())
                items.insert (1);
            for (const auto& [ref, flags] : host.menuItemFlags)
                if (ref.first == menu.menuStrResID)
                    items.insert (ref.second);
            for (const Int32 item : items) {
                const auto it = host.menuItemFlags.find ({menu.menuStrResID, item});
                // An item with no recorded flags prints flags 0, not checked.
                const Int32 flags = it == host.menuItemFlags.end () ? 0 : it->second;
                out << "menu " << menu.menuStrResID << " item " << item << ": flags " << flags
                    << ((flags & API_MenuItemChecked) != 0 ? ", checked" : ", not checked") << "\n";
            }
        }
        break;
    }
    // Flushed so the output comes before whatever the next command prints.
    out.flush ();
    return Outcome::Ok ();
}

// ---- the user's actions on open panels --------------------------------------------------

Outcome Session::Click (Int16 panel, Int16 item)
{
    const Int32 id = FindPanel (panel);
    if (id == 0)
        return NoPanel (panel);
    DG::Driver driver (id);
    // Driven turns the driver's bool into an outcome carrying the driver's own error text.
    return Driven (driver.Click (item), driver.GetError ());
}

Outcome Session::SelectRadio (Int16 panel, Int16 item)
{
    const Int32 id = FindPanel (panel);
    if (id == 0)
        return NoPanel (panel);
    DG::Driver driver (id);
    return Driven (driver.SelectRadio (item), driver.GetError ());
}

Outcome Session::TypeValue (Int16 panel, Int16 item, Int32 value)
{
    const Int32 id = FindPanel (panel);
    if (id == 0)
        return NoPanel (panel);
    DG::Driver driver (id);
    return Driven (driver.TypeValue (item, value), driver.GetError ());
}

Outcome Session::ChoosePopUp (Int16 panel, Int16 item, Int16 entry)
{
    const Int32 id = FindPanel (panel);
    if (id == 0)
        return NoPanel (panel);
    DG::Driver driver (id);
    return Driven (driver.ChooseEntry (item, entry), driver.GetError ());
}

Outcome Session::SelectRows (Int16 panel, Int16 item, const std::vector<Int16>& rows)
{
    const Int32 id = FindPanel (panel);
    if (id == 0)
        return NoPanel (panel);
    DG::ListDriver driver (id);
    return Driven (driver.SelectRows (item, rows), driver.GetError ());
}

Outcome Session::ListClick (Int16 panel, Int16 item, Int16 row, Int32 offset, DG::Key::Modifiers modifiers, bool twice)
{
    const Int32 id = FindPanel (panel);
    if (id == 0)
        return NoPanel (panel);
    DG::ListDriver driver (id);
    // `twice` chooses a double click over a single one, with the same row, offset and modifiers.
    const bool done =
        twice ? driver.DoubleClickRow (item, row, offset, modifiers) : driver.ClickRow (item, row, offset, modifiers);
    return Driven (done, driver.GetError ());
}

Outcome Session::RowByText (Int16 panel, Int16 item, const std::string& text, Int16* row) const
{
    const Int32 id = FindPanel (panel);
    if (id == 0)
        return NoPanel (panel);
    const DG::PanelState* state = DG::PanelStore::Find (id);
    const DG::ItemState* itemState =
        state != nullptr && item >= 1 && static_cast<size_t> (item) <= state->items.size () ? &state->items[item - 1] : nullptr;
    const DG::ListState* list = itemState != nullptr ? DG::ListState::Peek (*itemState) : nullptr;
    const std::string where = "list " + std::to_string (item) + " of dialog " + std::to_string (panel);
    const std::string quoted =
        "\"" + EscapedBytes (text.substr (0, 60)) + (text.size () > 60 ? "...\"" : "\"");
    if (list == nullptr)
        return Outcome::Fail (where + " is no list with rows");
    std::vector<Int16> found;
    // Rows stop at the Int16 maximum so each 1-based row number fits an Int16.
    for (size_t r = 0; r < list->rows.size () && r < static_cast<size_t> (std::numeric_limits<Int16>::max ()); ++r) {
        for (const DG::ListCell& cell : list->rows[r].cells) {
            // A cell is compared after trimming spaces at both ends and must then equal `text` as
            // a whole: "  Wall " matches "Wall". A cell of only spaces never matches.
            const size_t first = cell.text.find_first_not_of (' ');
            const size_t last = cell.text.find_last_not_of (' ');
            if (first != std::string::npos && cell.text.compare (first, last - first + 1, text) == 0) {
                found.push_back (static_cast<Int16> (r + 1));
                // A row counts once however many of its cells match.
                break;
            }
        }
    }
    if (found.size () == 1) {
        *row = found.front ();
        return Outcome::Ok ();
    }
    if (found.empty ())
        return Outcome::Fail ("no row of " + where + " reads " + quoted + " (it has " +
                              std::to_string (list->rows.size ()) + " rows)");
    std::string rows;
    for (const Int16 r : found)
        rows += (rows.empty () ? "" : ", ") + std::to_string (r);
    // Several matches fail with all of them named, e.g. "rows 2, 5 of list 3 of dialog 100 read
    // ...; expected one".
    return Outcome::Fail ("rows " + rows + " of " + where + " read " + quoted + "; expected one");
}

Outcome Session::Resize (Int16 panel, Int32 width, Int32 height)
{
    Int32 id = 0;
    if (Outcome none = PaletteOrPanel (panel, &id); !none.IsOk ())
        return none;
    DG::Driver driver (id);
    return Driven (driver.Resize (width, height), driver.GetError ());
}

Outcome Session::CloseBox (Int16 panel)
{
    Int32 id = 0;
    if (Outcome none = PaletteOrPanel (panel, &id); !none.IsOk ())
        return none;
    DG::Driver driver (id);
    driver.CloseBox ();   // a window may refuse to close: the user's press was still done
    // Only the driver's error text decides the outcome.
    return driver.GetError ().empty () ? Outcome::Ok () : Outcome::Fail (driver.GetError ());
}

// ---- answers for modal dialogs ----------------------------------------------------------

void Session::QueueAnswer (const DG::Answer& answer, Int32 line)
{
    agent.Queue (answer);
    // answerLines runs parallel to the agent's queue: one entry per queued answer.
    answerLines.push_back (line);
}

Outcome Session::RefusedAnswers ()
{
    std::string first;
    size_t count = 0;
    for (const DG::ShownDialog& dialog : agent.Shown ()) {
        for (const std::string& why : dialog.refused) {
            // Refusals are counted over every shown dialog in order, and the first beyond
            // refusalsSeen is reported. With 2 seen and 4 now, the third is reported and
            // refusalsSeen becomes 4, so each refusal fails only one call.
            if (count++ == refusalsSeen)
                first = "dialog " + std::to_string (dialog.resourceId) + " refused an answer: " + why;
        }
    }
    if (count <= refusalsSeen)
        return Outcome::Ok ();
    refusalsSeen = count;
    return Outcome::Fail (first);
}

Int32 Session::FirstUnusedAnswerLine () const
{
    const size_t pending = agent.Pending ();
    // The pending answers are the last `pending` ones queued. With 5 lines and 2 pending, this
    // answers answerLines[3], the fourth. It answers 0 when nothing is pending or more is pending
    // than was recorded here.
    if (pending == 0 || pending > answerLines.size ())
        return 0;
    return answerLines[answerLines.size () - pending];
}

}   // namespace HostSim
