// A part's detail level set by name through Tessera's palette and change dialog (SetLevel.h).
#include "SetLevel.h"

#include "Quote.h"

#include "dg/Driver.h"
#include "dg/ListBoxState.h"
#include "dg/ListDriver.h"
#include "dg/Panel.h"
#include "dg/PanelState.h"
#include "dg/UserAgent.h"

#include <limits>
#include <vector>

namespace HostSim {

namespace {

// Tessera's windows as a session script numbers them (resources/Tessera.rsrc).
constexpr Int16 SizeListPage = 32513;
constexpr Int16 SizeListItem = 6;
constexpr size_t ElementsColumn = 3;   // the size list's fourth column: the part's placements counted
constexpr size_t LevelColumn = 6;      // its seventh: the part's level
constexpr Int32 RowOffset = 40;        // a double click on a row's name opens the change dialog
constexpr Int16 ChangeDialog = 32402;
constexpr Int16 ChangeRowsList = 1;
constexpr Int16 ChangeLevelsList = 2;
constexpr Int16 ChangeOk = 3;
constexpr Int16 ChangeCancel = 4;

std::string Lower (std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return text;
}

std::string Trimmed (const std::string& text)
{
    const size_t first = text.find_first_not_of (' ');
    return first == std::string::npos ? std::string () : text.substr (first, text.find_last_not_of (' ') - first + 1);
}

std::string Quoted (const std::string& text)
{
    return "\"" + Shown (text, 60) + "\"";
}

bool IsNumber (const std::string& text)
{
    return !text.empty () && text.size () <= 4 && text.find_first_not_of ("0123456789") == std::string::npos;
}

// The digits of a number as the palette writes it, group separators aside.
Int64 NumberIn (const std::string& text)
{
    Int64 value = 0;
    for (const char c : text)
        if (c >= '0' && c <= '9' && value < std::numeric_limits<Int64>::max () / 10)
            value = value * 10 + (c - '0');
    return value;
}

const DG::ListState* ListOf (Int32 panelId, Int16 item)
{
    const DG::PanelState* state = DG::PanelStore::Find (panelId);
    if (state == nullptr || item < 1 || static_cast<size_t> (item) > state->items.size ())
        return nullptr;
    return DG::ListState::Peek (state->items[static_cast<size_t> (item - 1)]);
}

std::string CellText (const DG::ListRow& row, size_t column)
{
    return column < row.cells.size () ? Trimmed (row.cells[column].text) : std::string ();
}

// A kind's row carries an icon in its first column ("+" collapsed, "-" expanded); a part's does not.
bool IsKindRow (const DG::ListRow& row)
{
    return !row.cells.empty () && !row.cells.front ().icon.GetGlyph ().empty ();
}

// The part rows (from 1) one of whose fields reads `name` (blanks around either aside).
std::vector<Int16> PartRowsReading (const DG::ListState& list, const std::string& text)
{
    const std::string name = Trimmed (text);
    std::vector<Int16> found;
    for (size_t r = 0; r < list.rows.size () && r < static_cast<size_t> (std::numeric_limits<Int16>::max ()); ++r) {
        if (IsKindRow (list.rows[r]))
            continue;
        for (size_t c = 0; c < list.rows[r].cells.size (); ++c)
            if (CellText (list.rows[r], c) == name) {
                found.push_back (static_cast<Int16> (r + 1));
                break;
            }
    }
    return found;
}

// The placements of a part the project holds on shown layers: what the palette's Elements column
// counts of it in the whole model.
Int64 PlacementsOf (const Project& project, Int32 libInd)
{
    Int64 count = 0;
    for (const auto& [type, slots] : project.elements) {
        if (type < 4 || type > 7)
            continue;
        for (const std::optional<Element>& element : slots)
            if (element && element->libInd == libInd && element->shownLayer)
                ++count;
    }
    return count;
}

// The row of `part` among the part rows reading its name. Other parts of the project with the
// same name (a part named by its unique ID) are told apart as a user would: by the number of
// placements the Elements column shows, when no other such part has as many.
Outcome PartRow (const Project& project, const LibPart& part, const DG::ListState& list, Int16* row)
{
    const std::vector<Int16> rows = PartRowsReading (list, part.name);
    if (rows.empty ())
        return Outcome::Fail ("the palette shows no row " + Quoted (part.name));
    std::vector<const LibPart*> alike;
    for (const LibPart& other : project.libParts)
        if (&other != &part && other.name == part.name)
            alike.push_back (&other);
    if (alike.empty ()) {
        *row = rows.front ();
        return Outcome::Ok ();
    }
    const Int64 placements = PlacementsOf (project, part.index);
    for (const LibPart* other : alike)
        if (PlacementsOf (project, other->index) == placements)
            return Outcome::Fail ("the palette shows " + std::to_string (rows.size ()) + " rows " + Quoted (part.name) +
                                  ", and the parts " + Shown (part.guid) + " and " + Shown (other->guid) +
                                  " both have " + std::to_string (placements) +
                                  " placements: nothing tells their rows apart");
    for (const Int16 r : rows)
        if (NumberIn (CellText (list.rows[static_cast<size_t> (r - 1)], ElementsColumn)) == placements) {
            *row = r;
            return Outcome::Ok ();
        }
    return Outcome::Fail ("no row " + Quoted (part.name) + " of the palette shows the " + std::to_string (placements) +
                          " placements of the part " + Shown (part.guid));
}

// The change dialog's user: finds the level asked for among the dialog's levels, chooses it and
// presses OK when the part's row stays normal (the part offers it); otherwise tries every level
// to learn which the part offers and presses Cancel. Every other dialog goes to the session's
// own agent, as before.
class ChangeDialogUser : public DG::UserAgent {
public:
    ChangeDialogUser (DG::UserAgent* others, std::string level) : others (others), level (std::move (level)) {}

    void DialogShown (const DG::Panel& dialog) override
    {
        if (dialog.GetResourceId () == ChangeDialog)
            ++shown;
        else if (others != nullptr)
            others->DialogShown (dialog);
    }

    bool Act (const DG::Panel& dialog, DG::Driver& driver) override
    {
        if (dialog.GetResourceId () != ChangeDialog)
            return others != nullptr && others->Act (dialog, driver);
        if (acted)
            return false;
        acted = true;
        Choose (dialog, driver);
        return true;
    }

    void DialogClosed (const DG::Panel& dialog, DG::ModalResponse response) override
    {
        if (dialog.GetResourceId () != ChangeDialog && others != nullptr)
            others->DialogClosed (dialog, response);
    }

    Int32 shown = 0;
    std::string chosen;   // the level's name as the dialog shows it, once OK was pressed
    std::string error;

private:
    void Choose (const DG::Panel& dialog, DG::Driver& driver)
    {
        const DG::ListState* levels = ListOf (dialog.GetId (), ChangeLevelsList);
        const DG::ListState* rows = ListOf (dialog.GetId (), ChangeRowsList);
        if (levels == nullptr || rows == nullptr || rows->rows.empty ()) {
            error = "the change dialog shows no levels or no row";
            driver.Click (ChangeCancel);
            return;
        }
        std::vector<std::string> names;
        Int16 line = 0;
        for (size_t i = 0; i < levels->rows.size (); ++i) {
            names.push_back (CellText (levels->rows[i], 0));
            if (Lower (names.back ()) == Lower (level) ||
                (IsNumber (level) && std::stoi (level) == static_cast<int> (i)))
                line = static_cast<Int16> (i + 1);
        }
        DG::ListDriver lists (dialog.GetId ());
        auto offered = [&] (Int16 l) {
            return lists.SelectRow (ChangeLevelsList, l) &&
                   !ListOf (dialog.GetId (), ChangeRowsList)->rows.front ().grayed;
        };
        if (line != 0 && offered (line)) {
            if (driver.Click (ChangeOk))
                chosen = names[static_cast<size_t> (line - 1)];
            else
                error = driver.GetError ();
            return;
        }
        std::string offers;
        for (size_t i = 0; i < names.size (); ++i)
            if (offered (static_cast<Int16> (i + 1)))
                offers += (offers.empty () ? "" : ", ") + Shown (names[i]) + " (" + std::to_string (i) + ")";
        error = (line == 0 ? "no level " + Quoted (level) : "the part does not offer " + Shown (names[line - 1])) +
                "; it offers " + (offers.empty () ? std::string ("none") : offers);
        driver.Click (ChangeCancel);
    }

    DG::UserAgent* others;
    std::string level;
    bool acted = false;
};

// The size list's state, opening the palette (the add-on's first menu command) when none is shown.
Outcome SizeList (Session& session, const DG::ListState** list)
{
    if (Session::VisibleModelessWindows ().empty ()) {
        const Outcome opened = session.MenuCommand (1);
        if (!opened.IsOk ())
            return opened;
    }
    *list = ListOf (Session::PanelOf (SizeListPage), SizeListItem);
    if (*list == nullptr)
        return Outcome::Fail ("the palette shows no size list (dialog " + std::to_string (SizeListPage) + ", list " +
                              std::to_string (SizeListItem) + ")");
    return Outcome::Ok ();
}

// The part's row: among the rows shown, else under the collapsed kinds, each expanded by its "+"
// icon in turn and collapsed again when the part is not among its rows.
Outcome FindRow (Session& session, const LibPart& part, Int16* row)
{
    const DG::ListState* list = nullptr;
    if (Outcome none = SizeList (session, &list); !none.IsOk ())
        return none;
    auto clickExpander = [&] (size_t r) {
        const DG::ListTabField& expander = list->tabs.front ();
        return session.ListClick (SizeListPage, SizeListItem, static_cast<Int16> (r + 1),
                                  (expander.begin + expander.end) / 2, DG::Key::NoModifier, false);
    };
    if (!PartRowsReading (*list, part.name).empty ())
        return PartRow (session.OpenProject (), part, *list, row);
    for (size_t r = 0; r < list->rows.size () && !list->tabs.empty (); ++r) {
        if (!IsKindRow (list->rows[r]) || list->rows[r].cells.front ().icon.GetGlyph () != "+")
            continue;
        if (Outcome refused = clickExpander (r); !refused.IsOk ())
            return refused;
        if (!PartRowsReading (*list, part.name).empty ())
            return PartRow (session.OpenProject (), part, *list, row);
        if (Outcome refused = clickExpander (r); !refused.IsOk ())
            return refused;
    }
    return Outcome::Fail ("the palette shows no row " + Quoted (part.name) +
                          " under any kind: the part has no placement counted");
}

}   // namespace

bool ParseLevelRequest (const std::string& text, LevelRequest* request, std::string* error)
{
    const size_t equals = text.rfind ('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size ()) {
        *error = "--set-level: expected NAME=LEVEL (a part's name or unique ID, then a level's name or number), "
                 "found '" +
                 Shown (text, 60) + "'";
        return false;
    }
    request->part = text.substr (0, equals);
    request->level = text.substr (equals + 1);
    return true;
}

bool FindPartByName (const Project& project, const std::string& name, const LibPart** part, std::string* error)
{
    for (const LibPart& candidate : project.libParts)
        if (!candidate.guid.empty () && Lower (candidate.guid) == Lower (name)) {
            *part = &candidate;
            return true;
        }
    std::vector<const LibPart*> named;
    const LibPart* otherCase = nullptr;
    for (const LibPart& candidate : project.libParts) {
        if (candidate.name == name)
            named.push_back (&candidate);
        else if (otherCase == nullptr && Lower (candidate.name) == Lower (name))
            otherCase = &candidate;
    }
    if (named.size () == 1) {
        *part = named.front ();
        return true;
    }
    if (named.empty ()) {
        *error = "no library part is named " + Quoted (name) + " or has it as its unique ID" +
                 (otherCase != nullptr ? "; did you mean " + Quoted (otherCase->name) + "?" : std::string ());
        return false;
    }
    *error =
        std::to_string (named.size ()) + " library parts are named " + Quoted (name) + "; name one by its unique ID:";
    for (const LibPart* candidate : named)
        *error += " " + Shown (candidate->guid);
    return false;
}

Outcome SetLevel (Session& session, const LevelRequest& request)
{
    if (!session.HasProject ())
        return Outcome::Fail ("no project is open");
    const LibPart* part = nullptr;
    std::string error;
    if (!FindPartByName (session.OpenProject (), request.part, &part, &error))
        return Outcome::Fail (error);
    Int16 row = 0;
    if (Outcome none = FindRow (session, *part, &row); !none.IsOk ())
        return none;
    const DG::ListState* list = ListOf (Session::PanelOf (SizeListPage), SizeListItem);
    if (list->rows[static_cast<size_t> (row - 1)].grayed)
        return Outcome::Fail ("the palette shows " + Quoted (part->name) +
                              " grayed: the part takes no level (no detail parameter, hotlinked, or outside the "
                              "workspace)");

    ChangeDialogUser user (DG::GetUserAgent (), request.level);
    {
        DG::ScopedUserAgent use (user);
        const Outcome clicked =
            session.ListClick (SizeListPage, SizeListItem, row, RowOffset, DG::Key::NoModifier, true);
        if (!clicked.IsOk ())
            return clicked;
    }
    if (user.shown == 0)
        return Outcome::Fail ("the change dialog did not open for " + Quoted (part->name));
    if (!user.error.empty ())
        return Outcome::Fail (Quoted (part->name) + ": " + user.error);

    // What the user sees afterwards: the row, wherever the new count ranked it (the dialog counts
    // again when a level changed), at the new level.
    if (Outcome none = FindRow (session, *part, &row); !none.IsOk ())
        return none;
    list = ListOf (Session::PanelOf (SizeListPage), SizeListItem);
    const std::string shownLevel = CellText (list->rows[static_cast<size_t> (row - 1)], LevelColumn);
    if (shownLevel != user.chosen)
        return Outcome::Fail ("the palette shows " + Quoted (part->name) + " at " + Quoted (shownLevel) +
                              " after the change, not " + Quoted (user.chosen));
    return Outcome::Ok ();
}

}   // namespace HostSim
