// The walked model and each product's bodies mapped onto the imported model, in the order the
// host numbers things: stories by elevation, elements gathered from the products counted in them,
// library parts in the order of their first placement, elements by kind in entity order.
#include "ModelMapping.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace Import {

namespace {

constexpr size_t MaxText = 255;                // bytes of a name or unique-ID text in the host's records
constexpr int32_t MaxElementIndex = 1000000;   // elements per kind a host project holds

std::string BaseName (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// A file's name without its last extension (a name that is all extension keeps it).
std::string WithoutExtension (const std::string& file)
{
    const auto dot = file.rfind ('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr (0, dot);
}

// At most MaxText bytes, cut at a character boundary, without zero bytes.
std::string HostText (std::string text)
{
    text.erase (std::remove (text.begin (), text.end (), '\0'), text.end ());
    if (text.size () <= MaxText)
        return text;
    size_t cut = MaxText;
    while (cut > 0 && (static_cast<unsigned char> (text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr (0, cut);
}

struct PartVariant {
    std::vector<int32_t> detailed, simple;
    bool operator<(const PartVariant& o) const { return std::tie (detailed, simple) < std::tie (o.detailed, o.simple); }
};

struct PartKey {
    std::string source;   // "type", "map" or "own"
    int32_t id = 0;       // the type object or representation map; 0 for "own"
    // "own": the class, name and bodies that placements without a type or shared body share.
    std::string ownClass, ownName;
    PartVariant ownBodies;
    bool operator<(const PartKey& o) const
    {
        return std::tie (source, id, ownClass, ownName, ownBodies) <
               std::tie (o.source, o.id, o.ownClass, o.ownName, o.ownBodies);
    }
};

// The library part a placement belongs to: its type object, else its mapped item's source, else
// the part of every placement of its class and name with the same bodies.
PartKey PartKeyOf (const ProductInfo& r, const PartVariant& bodies)
{
    if (r.type != 0)
        return PartKey{"type", r.type, {}, {}, {}};
    if (r.mapSource != 0)
        return PartKey{"map", r.mapSource, {}, {}, {}};
    return PartKey{"own", 0, r.ifcClass, r.name, bodies};
}

std::string KindWord (Kind k)
{
    switch (k) {
    case Kind::Window:
        return "window";
    case Kind::Door:
        return "door";
    case Kind::Lamp:
        return "lamp";
    default:
        return "object";
    }
}

// One mapping, section by section; each section reads what the ones before it left.
class Mapping {
public:
    Mapping (const std::string& name, const StepIndex& index, const IfcModel& model, const std::vector<Levels>& levels,
             ImportReport& result, ImportedModel& m)
        : name (name), index (index), model (model), levels (levels), result (result), m (m)
    {
    }

    void Names ();
    void Stories ();
    void Gather ();
    void Parts ();
    void Elements ();

private:
    int32_t LineOf (int32_t id) const
    {
        const size_t at = index.Find (id);
        return at == StepIndex::npos ? 0 : index.entities[at].line;
    }

    // An element: the product it is, and the bodies of every product counted in it.
    struct Gathered {
        const ProductInfo* root = nullptr;
        std::vector<int32_t> detailed, simple;
        std::vector<int32_t> parts;
    };

    const std::string& name;
    const StepIndex& index;
    const IfcModel& model;
    const std::vector<Levels>& levels;
    ImportReport& result;
    ImportedModel& m;
    std::map<int32_t, int16_t> storyOf;                            // by the storey's entity id
    std::map<int32_t, Gathered> elements;                          // by the element's entity id
    std::map<PartKey, std::map<PartVariant, int32_t>> partIndex;   // from 1, in m.parts
};

void Mapping::Names ()
{
    result.schema = index.schema;
    result.missingReferences = index.missingReferences;
    result.firstMissingReference = index.firstMissingReference;
    result.products = model.products.size ();

    m.file = BaseName (name);
    m.schema = index.schema;
    m.projectName = model.projectName;
    m.name = model.projectName.empty () ? WithoutExtension (BaseName (name)) : HostText (model.projectName);
}

void Mapping::Stories ()
{
    // Stories: by elevation; those below zero get negative indexes. None in the file: one story.
    {
        const auto& storeys = model.storeys;
        const int below = static_cast<int> (
            std::count_if (storeys.begin (), storeys.end (), [] (const IfcStorey& s) { return s.elevation < -0.001; }));
        for (size_t i = 0; i < storeys.size () && i < 30000; ++i) {
            ImportedStory story;
            story.index = static_cast<int16_t> (static_cast<int> (i) - below);
            story.name = HostText (storeys[i].name);
            story.level = storeys[i].elevation;
            story.ifcId = storeys[i].id;
            story.globalId = storeys[i].globalId;
            storyOf[storeys[i].id] = story.index;
            m.stories.push_back (std::move (story));
        }
        if (m.stories.empty ())
            m.stories.push_back (ImportedStory{0, "(no storey in the file)", 0.0, 0, ""});
        m.currentStory = 0;
        if (std::none_of (m.stories.begin (), m.stories.end (), [] (const ImportedStory& s) { return s.index == 0; }))
            m.currentStory = m.stories.back ().index;
    }
}

void Mapping::Gather ()
{
    // Elements: each counted product's bodies gathered into the element it counts in.
    for (size_t i = 0; i < model.products.size (); ++i) {
        const ProductInfo& product = model.products[i];
        Gathered& g = elements[product.element];
        if (product.element == product.id)
            g.root = &product;
        else
            g.parts.push_back (product.id);
        const Levels& l = levels[i];
        g.detailed.insert (g.detailed.end (), l.detailed.begin (), l.detailed.end ());
        g.simple.insert (g.simple.end (), l.simple.begin (), l.simple.end ());
        if (l.detailed.empty () && product.hasBody)
            result.withoutGeometry.push_back ({product.id, product.ifcClass, LineOf (product.id), l.failure});
        for (const int32_t opening : l.uncut)
            result.uncutOpenings.push_back ({opening, LineOf (opening), product.id, product.ifcClass});
    }
    std::sort (result.uncutOpenings.begin (), result.uncutOpenings.end (),
               [] (const UncutOpening& a, const UncutOpening& b) { return a.opening < b.opening; });
    for (auto& [id, g] : elements)
        if (g.detailed.empty () && g.root != nullptr && !g.root->hasBody && g.parts.empty ())
            result.withoutGeometry.push_back ({id, g.root->ifcClass, LineOf (id), "no 3D body in the file"});
    std::sort (result.withoutGeometry.begin (), result.withoutGeometry.end (),
               [] (const MissingGeometry& a, const MissingGeometry& b) { return a.id < b.id; });
}

void Mapping::Parts ()
{
    // Library parts of placements, in the order of their first placement.
    struct Placement {
        int32_t id;
        const Gathered* g;
        PartKey key;
        PartVariant variant;
    };
    std::vector<Placement> placements;
    std::map<PartKey, std::vector<PartVariant>> variantsInOrder;
    for (auto& [id, g] : elements) {
        if (g.root == nullptr)
            continue;
        const int32_t kind = static_cast<int32_t> (g.root->kind);
        if (kind < 4 || kind > 7)
            continue;
        placements.push_back (
            {id, &g, PartKeyOf (*g.root, PartVariant{g.detailed, g.simple}), PartVariant{g.detailed, g.simple}});
        const PartVariant& v = placements.back ().variant;
        auto& seen = variantsInOrder[placements.back ().key];
        if (std::none_of (seen.begin (), seen.end (), [&] (const PartVariant& s) { return !(s < v) && !(v < s); }))
            seen.push_back (v);
    }
    std::set<std::string> usedGuids;
    for (const Placement& placement : placements) {
        const int32_t id = placement.id;
        const Gathered& g = *placement.g;
        const ProductInfo& r = *g.root;
        const PartKey& key = placement.key;
        const PartVariant& v = placement.variant;
        auto& known = partIndex[key];
        if (known.count (v) != 0)
            continue;
        const auto& all = variantsInOrder[key];
        const size_t number =
            static_cast<size_t> (
                std::find_if (all.begin (), all.end (), [&] (const PartVariant& s) { return !(s < v) && !(v < s); }) -
                all.begin ()) +
            1;
        std::string guid, partName;
        ImportedPart part;
        if (key.source == "type") {
            guid = r.typeGlobalId.empty () ? "#" + std::to_string (r.type) : r.typeGlobalId;
            partName = r.typeName.empty () ? r.typeClass + " #" + std::to_string (r.type) : r.typeName;
            part.ifcId = r.type;
            part.ifcClass = r.typeClass;
        } else if (key.source == "map") {
            guid = "IfcRepresentationMap #" + std::to_string (r.mapSource);
            partName = (r.name.empty () ? r.ifcClass : r.name) + " (shared body #" + std::to_string (r.mapSource) + ")";
            part.ifcId = r.mapSource;
            part.ifcClass = "IfcRepresentationMap";
        } else {
            guid = r.globalId.empty () ? "#" + std::to_string (id) : r.globalId;
            partName = r.name.empty () ? r.ifcClass + " #" + std::to_string (id) : r.name;
            part.ifcId = id;
            part.ifcClass = r.ifcClass;
        }
        if (all.size () > 1) {
            // Variants of one type, told apart at the start of the name (narrow columns cut the end).
            guid += "/" + std::to_string (number);
            partName = "v" + std::to_string (number) + " " + partName + " (" + std::to_string (Sum (v.detailed)) +
                       " polygons)";
        }
        // Unique-ID texts are unique in a project; files copied together repeat GlobalIds.
        if (usedGuids.count (HostText (guid)) != 0)
            guid += " #" + std::to_string (part.ifcId);
        part.guid = HostText (guid);
        usedGuids.insert (part.guid);
        part.name = HostText (partName.empty () ? KindWord (g.root->kind) : partName);
        part.detailed = v.detailed;
        part.simple = v.simple.empty () ? v.detailed : v.simple;
        part.block = Sum (v.detailed) > 6 ? std::vector<int32_t>{6} : v.detailed;
        m.parts.push_back (std::move (part));
        known[v] = static_cast<int32_t> (m.parts.size ());
    }
}

void Mapping::Elements ()
{
    // Elements by kind, each in entity order.
    std::map<int32_t, std::vector<std::pair<int32_t, Gathered*>>> byKind;
    for (auto& [id, g] : elements)
        if (g.root != nullptr)
            byKind[static_cast<int32_t> (g.root->kind)].push_back ({id, &g});
    for (auto& [kind, list] : byKind) {
        int32_t n = 0;
        for (auto& [id, g] : list) {
            if (n >= MaxElementIndex)
                break;
            const ProductInfo& r = *g->root;
            ImportedElement e;
            e.kind = kind;
            e.index = ++n;
            e.stair = r.stair;
            const auto story = storyOf.find (r.storey);
            if (story != storyOf.end ())
                e.story = story->second;
            else {
                e.story = 0;
                ++result.withoutStorey;
            }
            if (std::none_of (m.stories.begin (), m.stories.end (),
                              [&] (const ImportedStory& s) { return s.index == e.story; }))
                e.story = m.stories.front ().index;
            e.shownLayer = r.layerShown;
            if (kind >= 4 && kind <= 7) {
                const PartKey key = PartKeyOf (r, PartVariant{g->detailed, g->simple});
                e.part = partIndex[key][PartVariant{g->detailed, g->simple}];
                e.has3D = !g->detailed.empty ();
            } else {
                e.bodies = g->detailed;
                e.has3D = !g->detailed.empty ();
            }
            e.ifcId = id;
            e.ifcClass = r.ifcClass;
            e.globalId = r.globalId;
            e.name = r.name;
            e.parts = g->parts;
            std::sort (e.parts.begin (), e.parts.end ());
            e.layer = r.layer;
            m.elements.push_back (std::move (e));
            ++result.elements;
        }
    }
    for (const MissingGeometry& missing : result.withoutGeometry)
        m.withoutGeometry.push_back ("#" + std::to_string (missing.id) + " " + missing.ifcClass);
    for (const UncutOpening& u : result.uncutOpenings)
        m.uncutOpenings.push_back ("#" + std::to_string (u.opening) + " in #" + std::to_string (u.element) + " " +
                                   u.elementClass);
}

}   // namespace

int64_t Sum (const std::vector<int32_t>& v)
{
    return std::accumulate (v.begin (), v.end (), int64_t (0));
}

void MapModel (const std::string& name, const StepIndex& index, const IfcModel& model,
               const std::vector<Levels>& levels, ImportedModel* imported, ImportReport* report)
{
    Mapping mapping (name, index, model, levels, *report, *imported);
    mapping.Names ();
    mapping.Stories ();
    mapping.Gather ();
    mapping.Parts ();
    mapping.Elements ();
}

}   // namespace Import
