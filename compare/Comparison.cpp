/*
 * Matches two censuses kind by kind, story by story, part by part and element by element, and
 * fills one Comparison. CompareCensuses builds it in a local value: first the export sides and
 * totals, then kinds and stories, which cannot fail, then parts and elements, which stop at the
 * first item an export lists twice. The caller's Comparison is replaced only on success. Each list
 * is sorted by the magnitude of its polygon difference with fixed tie-breaks, so equal inputs give
 * equal output.
 */
#include "compare/Comparison.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace Compare {

namespace {

Int64 Magnitude (Int64 value)
{
    return value < 0 ? -value : value;
}

// Heaviest change first; equal changes by `key`, then by the later polygons.
template <typename T, typename Key> void OrderByChange (std::vector<T>& rows, Key key)
{
    // Magnitudes are compared, so a loss of 400 ranks above a gain of 300; ties fall to `key`.
    std::sort (rows.begin (), rows.end (), [&] (const T& a, const T& b) {
        const Int64 da = Magnitude (a.polygons.Difference ()), db = Magnitude (b.polygons.Difference ());
        if (da != db)
            return da > db;
        return key (a) < key (b);
    });
}

std::string PartKey (const CensusPart& p)
{
    // The unique ID and the type are joined by the separator 0x1F, so one ID under two types gives
    // two parts. The separator keeps an ID ending in digits from running into the type.
    return p.uniqueId + '\x1F' + std::to_string (p.type);
}

bool DuplicateFault (const std::string& file, const char* list, size_t item, size_t first, const std::string& what,
                     std::string* error)
{
    *error = file + ": $." + list + "[" + std::to_string (item) + "]: " + what + " is listed twice (also at $." + list +
             "[" + std::to_string (first) + "]); expected each once";
    return false;
}

void CompareKinds (const CensusData& e, const CensusData& l, Comparison& c)
{
    std::map<Int32, KindChange> byType;
    for (const CensusKind& k : e.kinds) {
        // Several entries of one type in an export are summed into one row; a type seen only in
        // the earlier export stays Gone.
        KindChange& row = byType[k.type];
        row.type = k.type;
        row.kind = k.kind;
        row.presence = Presence::Gone;
        row.elementsBefore += k.elements;
        row.polygons.before += k.polygons;
    }
    for (const CensusKind& k : l.kinds) {
        // `added` tells whether the type was absent from the earlier export: new rows are New, and
        // existing ones become Both.
        auto [it, added] = byType.try_emplace (k.type);
        KindChange& row = it->second;
        row.type = k.type;
        row.kind = k.kind;
        row.presence = added ? Presence::New : Presence::Both;
        row.elementsAfter += k.elements;
        row.polygons.after += k.polygons;
    }
    // An export lists every reported kind, counted or not: a kind appears when it is first counted.
    for (auto& [type, row] : byType) {
        // Example: a type with 0 elements earlier and 5 later is New, though both exports list it.
        if (row.presence == Presence::Both && row.elementsBefore == 0 && row.elementsAfter > 0)
            row.presence = Presence::New;
        else if (row.presence == Presence::Both && row.elementsAfter == 0 && row.elementsBefore > 0)
            row.presence = Presence::Gone;
        c.kinds.push_back (std::move (row));
    }
    OrderByChange (c.kinds, [] (const KindChange& k) { return k.type; });
}

void CompareStories (const CensusData& e, const CensusData& l, Comparison& c)
{
    std::map<Int32, StoryChange> byIndex;
    for (const CensusStory& s : e.stories) {
        StoryChange& row = byIndex[s.index];
        row.index = s.index;
        row.number = s.number;
        row.nameBefore = s.name;
        row.presence = Presence::Gone;
        row.elementsBefore += s.elements;
        row.polygons.before += s.polygons;
    }
    for (const CensusStory& s : l.stories) {
        auto [it, added] = byIndex.try_emplace (s.index);
        StoryChange& row = it->second;
        row.index = s.index;
        row.number = s.number;
        // The two names are kept apart so that StoryChange::Renamed can compare them.
        row.nameAfter = s.name;
        row.presence = added ? Presence::New : Presence::Both;
        row.elementsAfter += s.elements;
        row.polygons.after += s.polygons;
    }
    for (auto& [index, row] : byIndex)
        c.stories.push_back (std::move (row));
    OrderByChange (c.stories, [] (const StoryChange& s) { return s.index; });
}

bool CompareParts (const CensusData& e, const CensusData& l, Comparison& c, std::string* error)
{
    std::unordered_map<std::string, size_t> earlierAt;   // key -> index in e.parts
    earlierAt.reserve (e.parts.size ());
    for (size_t i = 0; i < e.parts.size (); ++i) {
        auto [it, added] = earlierAt.emplace (PartKey (e.parts[i]), i);
        // A repeated key in the earlier export stops the comparison, naming both positions.
        if (!added)
            return DuplicateFault (e.file, "parts", i, it->second,
                                   "the part " + e.parts[i].uniqueId + " (" + e.parts[i].kind + ")", error);
    }
    // SIZE_MAX marks an earlier part not yet matched; a second later part that matches it is a
    // duplicate in the later export.
    std::vector<size_t> laterAt (e.parts.size (), SIZE_MAX);   // per earlier part, its later index
    std::vector<PartChange>& rows = c.parts;
    for (size_t i = 0; i < l.parts.size (); ++i) {
        const CensusPart& p = l.parts[i];
        PartChange row;
        row.type = p.type;
        row.kind = p.kind;
        row.name = p.name;
        row.uniqueId = p.uniqueId;
        row.placementsAfter = p.placements;
        row.polygons.after = p.polygons;
        row.levelAfter = p.levelCode;
        row.levelNameAfter = p.levelName;
        const auto found = earlierAt.find (PartKey (p));
        if (found == earlierAt.end ()) {
            row.presence = Presence::New;
            ++c.partsNew;
            rows.push_back (std::move (row));
            continue;
        }
        if (laterAt[found->second] != SIZE_MAX)
            return DuplicateFault (l.file, "parts", i, laterAt[found->second],
                                   "the part " + p.uniqueId + " (" + p.kind + ")", error);
        laterAt[found->second] = i;
        const CensusPart& q = e.parts[found->second];
        row.nameBefore = q.name;
        row.placementsBefore = q.placements;
        row.polygons.before = q.polygons;
        row.levelBefore = q.levelCode;
        row.levelNameBefore = q.levelName;
        const Int64 d = row.polygons.Difference ();
        // Parts in both exports with equal polygons count as neither lighter nor heavier.
        c.partsLighter += d < 0;
        c.partsHeavier += d > 0;
        // Only parts equal in polygons, placements, level and name are left out of `parts` and
        // merely counted.
        if (d == 0 && row.placementsBefore == row.placementsAfter && !row.LevelChanged () && q.name == p.name) {
            ++c.partsUnchanged;
            continue;
        }
        rows.push_back (std::move (row));
    }
    // Earlier parts never matched are Gone, and they carry their earlier name in both name fields.
    for (size_t i = 0; i < e.parts.size (); ++i) {
        if (laterAt[i] != SIZE_MAX)
            continue;
        const CensusPart& q = e.parts[i];
        PartChange row;
        row.type = q.type;
        row.kind = q.kind;
        row.name = row.nameBefore = q.name;
        row.uniqueId = q.uniqueId;
        row.presence = Presence::Gone;
        row.placementsBefore = q.placements;
        row.polygons.before = q.polygons;
        row.levelBefore = q.levelCode;
        row.levelNameBefore = q.levelName;
        ++c.partsGone;
        rows.push_back (std::move (row));
    }
    // Ties on polygons go to the larger change in placements, then to unique ID and type. ID and
    // type together are unique after the duplicate checks, so the order is fixed.
    std::sort (rows.begin (), rows.end (), [] (const PartChange& a, const PartChange& b) {
        const Int64 da = Magnitude (a.polygons.Difference ()), db = Magnitude (b.polygons.Difference ());
        if (da != db)
            return da > db;
        const Int64 pa = Magnitude (a.placementsAfter - a.placementsBefore),
                    pb = Magnitude (b.placementsAfter - b.placementsBefore);
        if (pa != pb)
            return pa > pb;
        if (a.uniqueId != b.uniqueId)
            return a.uniqueId < b.uniqueId;
        return a.type < b.type;
    });
    return true;
}

bool CompareElements (const CensusData& e, const CensusData& l, Comparison& c, std::string* error)
{
    // Elements are compared only when both exports list them. When just one does,
    // `elementsInOneOnly` is set and the list stays empty.
    c.hasElements = e.hasElements && l.hasElements;
    c.elementsInOneOnly = e.hasElements != l.hasElements;
    if (!c.hasElements)
        return true;
    std::unordered_map<std::string, size_t> earlierAt;
    for (size_t i = 0; i < e.heaviest.size (); ++i) {
        auto [it, added] = earlierAt.emplace (e.heaviest[i].uniqueId, i);
        if (!added)
            return DuplicateFault (e.file, "heaviestElements", i, it->second, "the element " + e.heaviest[i].uniqueId,
                                   error);
    }
    std::unordered_map<std::string, size_t> laterAt;
    auto fill = [] (ElementChange& row, const CensusElement& x) {
        row.type = x.type;
        row.kind = x.kind;
        row.uniqueId = x.uniqueId;
        row.story = x.story;
        row.storyName = x.storyName;
        row.ifcGlobalId = x.ifcGlobalId;
        row.ifcName = x.ifcName;
    };
    for (size_t i = 0; i < l.heaviest.size (); ++i) {
        const CensusElement& x = l.heaviest[i];
        // A duplicate in the later list is caught by its own map, since elements match by ID
        // alone.
        auto [seen, added] = laterAt.emplace (x.uniqueId, i);
        if (!added)
            return DuplicateFault (l.file, "heaviestElements", i, seen->second, "the element " + x.uniqueId, error);
        ElementChange row;
        fill (row, x);
        row.polygons.after = x.polygons;
        const auto found = earlierAt.find (x.uniqueId);
        row.presence = found == earlierAt.end () ? Presence::New : Presence::Both;
        if (found != earlierAt.end ())
            row.polygons.before = e.heaviest[found->second].polygons;
        c.elements.push_back (std::move (row));
    }
    // Earlier elements whose ID is missing from the later list left it; their later polygons stay
    // 0.
    for (const CensusElement& x : e.heaviest) {
        if (laterAt.count (x.uniqueId) != 0)
            continue;
        ElementChange row;
        fill (row, x);
        row.presence = Presence::Gone;
        row.polygons.before = x.polygons;
        c.elements.push_back (std::move (row));
    }
    // Sorted by |Weight()|, so an element that entered with 800 polygons ranks with a change of
    // 800. Ties go by unique ID.
    std::sort (c.elements.begin (), c.elements.end (), [] (const ElementChange& a, const ElementChange& b) {
        const Int64 wa = Magnitude (a.Weight ()), wb = Magnitude (b.Weight ());
        if (wa != wb)
            return wa > wb;
        return a.uniqueId < b.uniqueId;
    });
    return true;
}

ExportSide SideOf (const CensusData& d)
{
    return {d.file, d.project, d.date, d.scope, d.elements};
}

}   // namespace

Int64 ElementChange::Weight () const
{
    // Examples: Both with 1000 → 1200 gives 200; New with 800 after gives 800; Gone with 600
    // before gives −600.
    return presence == Presence::Both  ? polygons.Difference ()
           : presence == Presence::New ? polygons.after
                                       : -polygons.before;
}

double Comparison::Share (Int64 difference) const
{
    // Example: an earlier total of 20000 and a difference of −500 give −2.5. A total that is not
    // positive gives 0 instead of a division.
    return total.before > 0 ? 100.0 * static_cast<double> (difference) / static_cast<double> (total.before) : 0.0;
}

const char* ChangeWord (Presence presence, Int64 difference)
{
    if (presence == Presence::New)
        return "new";
    if (presence == Presence::Gone)
        return "gone";
    return difference < 0 ? "lighter" : difference > 0 ? "heavier" : "same";
}

bool CompareCensuses (const CensusData& earlier, const CensusData& later, Comparison* comparison, std::string* error)
{
    // Work goes into a local Comparison, so a failed part or element check leaves *comparison
    // untouched.
    Comparison c;
    c.earlier = SideOf (earlier);
    c.later = SideOf (later);
    c.sameProject = earlier.project == later.project;
    c.sameScope = earlier.scope == later.scope;
    c.total = {earlier.polygons, later.polygons};
    CompareKinds (earlier, later, c);
    CompareStories (earlier, later, c);
    if (!CompareParts (earlier, later, c, error) || !CompareElements (earlier, later, c, error))
        return false;
    *comparison = std::move (c);
    return true;
}

}   // namespace Compare
