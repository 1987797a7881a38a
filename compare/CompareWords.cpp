/*
 * Maps part and element changes to the short words and labels all writers share, and turns
 * detail-level codes into readable names when an export gives none.
 */
#include "compare/CompareWords.h"

namespace Compare {

const char* PartWord (const PartChange& p)
{
    if (p.presence != Presence::Both)
        return ChangeWord (p.presence, 0);
    if (p.LevelChanged ()) {
        // Within the codes 0 to 2, a higher code is "lowered" and a lower one "raised", so 0 to 2
        // is lowered. Any change involving a code above 2 is just "level".
        if (p.levelBefore <= 2 && p.levelAfter <= 2)
            return p.levelAfter > p.levelBefore ? "lowered" : "raised";
        return "level";
    }
    const Int64 d = p.polygons.Difference ();
    if (d != 0)
        return ChangeWord (p.presence, d);
    // With polygons and level equal, a listed part differs in placements or else only in its name.
    return p.placementsBefore != p.placementsAfter ? "placed" : "renamed";
}

const char* ElementWord (const ElementChange& e)
{
    if (e.presence == Presence::New)
        return "entered";
    if (e.presence == Presence::Gone)
        return "left";
    return ChangeWord (e.presence, e.polygons.Difference ());
}

std::string ElementLabel (const ElementChange& e)
{
    return e.kind + " " + (e.ifcName.empty () ? e.uniqueId : e.ifcName);
}

std::string LevelText (Int32 code, const std::string& name)
{
    if (!name.empty ())
        return name;
    switch (code) {
    case 0:
        return "Detailed";
    case 1:
        return "Simple";
    case 2:
        return "Block";
    case 3:
        return "Keep";
    case 4:
        return "Project default";
    default:
        return "No detail parameter";
    }
}

}   // namespace Compare
