// The imported model mapped onto the project, and its notes added to a new document.
#include "ImportedProject.h"

#include <nlohmann/json.hpp>

#include <map>
#include <utility>

namespace HostSim {

using Json = nlohmann::ordered_json;

// Builds the project from the model: stories and current story, one library part per imported
// part, and one element per imported element, each with its IFC identity keyed by kind and index.
// The model itself is kept as importedFrom, so the file writer can add the IFC notes later.
Project ProjectOf (std::shared_ptr<const Import::ImportedModel> model)
{
    Project p;
    const Import::ImportedModel& m = *model;
    p.ifcImported = true;
    p.importedName = m.name;
    for (const Import::ImportedStory& s : m.stories)
        p.stories.push_back (Story{s.index, s.name, s.level});
    p.currentStory = m.currentStory;
    for (const Import::ImportedPart& from : m.parts) {
        LibPart part;
        part.guid = from.guid;
        part.name = from.name;
        // Every part gets the same detail parameter: its default text is Import::Detailed, and its
        // value list offers the detailed, simple and block levels, which the map below fills with
        // the model's counts.
        ParamDef detail;
        detail.name = Import::DetailParam;
        detail.text = Import::Detailed;
        detail.valueList = {Import::Detailed, Import::Simple, Import::Block};
        part.EditParams ().push_back (detail);
        part.SetDetailParam (Import::DetailParam);
        // The fixed bodies are the detailed ones, so a detail value without an entry in the map
        // still reads the detailed counts.
        part.EditBodies () = from.detailed;
        part.EditBodiesByValue ()[Import::Detailed] = from.detailed;
        part.EditBodiesByValue ()[Import::Simple] = from.simple;
        part.EditBodiesByValue ()[Import::Block] = from.block;
        p.AddLibPart (std::move (part));
    }
    auto identities = std::make_shared<IfcIdentities> ();
    for (const Import::ImportedElement& from : m.elements) {
        Element e;
        e.type = static_cast<API_ElemTypeID> (from.kind);
        e.index = from.index;
        // Only a stair gets the stair variation; every other element has variation 0.
        e.variation = from.stair ? API_StairVariation : 0;
        e.story = from.story;
        e.shownLayer = from.shownLayer;
        e.libInd = from.part;
        e.has3D = from.has3D;
        // Only elements without a library part (part 0) carry their own bodies; placements read
        // theirs from the part.
        if (from.part == 0)
            e.bodies = from.bodies;
        p.AddElement (std::move (e));
        (*identities)[{static_cast<API_ElemTypeID> (from.kind), from.index}] = IfcIdentity{from.globalId, from.name};
    }
    p.ifcIdentities = std::move (identities);
    // Moved last; m stays valid because the project now owns the same model.
    p.importedFrom = std::move (model);
    return p;
}

// Both sides build the same keys. Stories use the dumped index, parts the dumped guid (a quoted
// text), and elements "kind index". For example, an element with kind 5 and index 12 gives "5 12"
// from std::to_string, and a document item with type 5 and index 12 gives "5 12" from dump.
std::string ImportedProjectText (const Import::ImportedModel& m, Json document)
{
    // Each note's members go after the item's own, matched by index, unique ID, and kind and index.
    auto add = [] (Json& list, auto key, const std::map<std::string, Json>& notes) {
        // A note only adds members the item lacks; an item's own members win, and an item with no
        // matching note is left as it is.
        for (Json& item : list)
            if (const auto note = notes.find (key (item)); note != notes.end ())
                for (const auto& member : note->second.items ())
                    if (!item.contains (member.key ()))
                        item[member.key ()] = member.value ();
    };
    std::map<std::string, Json> stories, parts, elements;
    for (const Import::ImportedStory& s : m.stories)
        if (s.ifcId != 0)
            stories[Json (s.index).dump ()] = Json{{"ifc", Json{{"id", s.ifcId}, {"globalId", s.globalId}}}};
    for (const Import::ImportedPart& part : m.parts)
        parts[Json (part.guid).dump ()] = Json{{"ifc", Json{{"id", part.ifcId}, {"class", part.ifcClass}}}};
    for (const Import::ImportedElement& e : m.elements) {
        Json ifc = Json{{"id", e.ifcId}, {"class", e.ifcClass}, {"globalId", e.globalId}};
        if (!e.name.empty ())
            ifc["name"] = e.name;
        if (!e.parts.empty ())
            ifc["parts"] = e.parts;
        Json note = Json{{"ifc", std::move (ifc)}};
        if (!e.layer.empty ())
            note["layer"] = e.layer;
        elements[std::to_string (e.kind) + " " + std::to_string (e.index)] = std::move (note);
    }
    add (
        document["stories"], [] (const Json& j) { return j["index"].dump (); }, stories);
    add (
        document["libParts"], [] (const Json& j) { return j["guid"].dump (); }, parts);
    add (
        document["elements"], [] (const Json& j) { return j["type"].dump () + " " + j["index"].dump (); }, elements);

    Json imported = Json{{"file", m.file}, {"schema", m.schema}};
    if (!m.projectName.empty ())
        imported["project"] = m.projectName;
    if (!m.withoutGeometry.empty ())
        imported["withoutGeometry"] = m.withoutGeometry;
    if (!m.uncutOpenings.empty ())
        imported["uncutOpenings"] = m.uncutOpenings;
    // A fresh object puts "version" first and "ifcImport" second; the loop then appends the
    // document's other members in their order, skipping "version" because it is already present.
    Json out = Json::object ();
    out["version"] = document["version"];
    out["ifcImport"] = std::move (imported);
    for (auto& member : document.items ())
        if (!out.contains (member.key ()))
            out[member.key ()] = std::move (member.value ());
    // Two-space indent, one member or item per line; invalid UTF-8 in texts is replaced instead of
    // throwing, and a newline ends the text.
    return out.dump (2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}   // namespace HostSim
