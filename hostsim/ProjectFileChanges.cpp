// What a save changes in the loaded text of a project file: each section of the text read again
// with the project file's reader and compared with the model, member by member and item by item.
#include "ProjectFileChanges.h"

#include "ProjectFileEditor.h"

#include <map>

namespace HostSim {

namespace {

// Called with the story read from the loaded text first and the model's story second. Each member
// gets a flag saying whether the two agree and a flag that is true when the model's value is empty
// or zero. The index gets no such flag, so it is always passed as false.
void EditStory (ObjectEditor& ed, const Story& f, const Story& m)
{
    ed.Put ("index", f.index == m.index, false, [&] { return IntText (m.index); });
    ed.Put ("name", f.name == m.name, m.name.empty (), [&] { return Quoted (m.name); });
    ed.Put ("level", f.level == m.level, m.level == 0.0, [&] { return Number (m.level); });
}

// The third flag for "type" is true for a text parameter, and the value members depend on both
// sides' types. After a switch from number to text, `fileText` is false, so "value" counts as
// changed even if the old fields happen to match.
void EditParam (ObjectEditor& ed, const ParamDef& f, const ParamDef& m)
{
    const bool text = m.type == API_ParTextType, fileText = f.type == API_ParTextType;
    ed.Put ("name", f.name == m.name, false, [&] { return Quoted (m.name); });
    ed.Put ("type", f.type == m.type, text, [&] { return IntText (m.type); });
    ed.Put ("typeMod", f.typeMod == m.typeMod, m.typeMod == 0, [&] { return IntText (m.typeMod); });
    // A text parameter keeps both "value" and "values". A number parameter writes only "value" and
    // erases any "values" member left over from an earlier text type.
    if (text) {
        ed.Put ("value", fileText && f.text == m.text, m.text.empty (), [&] { return Quoted (m.text); });
        ed.Put ("values", fileText && f.valueList == m.valueList, m.valueList.empty (),
                [&] { return Inline (Json (m.valueList)); });
    } else {
        ed.Put ("value", !fileText && f.number == m.number, m.number == 0.0, [&] { return Number (m.number); });
        ed.Erase ("values");
    }
}

// Polygon counts by value text: the file's value texts first, in its order.
std::string BodiesByValueText (LoadedText& text, const Span* old,
                               const std::map<std::string, std::vector<Int32>>& model)
{
    // Only keys the model still has are copied from the file, so a value text the model dropped
    // disappears. The model's remaining keys are then visited in std::map order, sorted by key,
    // and `contains` skips those already taken from the file. For example, a file with keys b and
    // a and a model with a, b and c visit b, a, c.
    Json out = Json::object ();
    if (old != nullptr)
        for (const std::string& key : text.Scan (old->value).keys)
            if (model.count (key) != 0)
                out[key] = model.at (key);
    for (const auto& [key, counts] : model)
        if (!out.contains (key))
            out[key] = counts;
    return Inline (out);
}

// Lib part edits, called with the lib part's position in the file's list, the file's lib part and
// the model's lib part. Param edits go to `out` through EditArray, not through `ed`.
void EditLibPart (LoadedText& text, ObjectEditor& ed, size_t filePosition, const LibPart& f, const LibPart& m,
                  Edits& out)
{
    // The index counts as unchanged when the part's 1-based position in the file equals the
    // model's index. The third item (filePosition 2) with index 3 stays as it is.
    ed.Put ("index", filePosition + 1 == static_cast<size_t> (m.index), true, [&] { return IntText (m.index); });
    ed.Put ("guid", f.guid == m.guid, false, [&] { return Quoted (m.guid); });
    ed.Put ("name", f.name == m.name, false, [&] { return Quoted (m.name); });
    // When the file has a "params" array, params are matched by name. Each matched param is edited
    // in place, and unmatched model params become new items.
    if (const Span* params = ed.Find ("params")) {
        EditArray (
            text, params->value, Match (m.Params (), f.Params (), [] (const ParamDef& d) { return d.name; }),
            [&] (const Span& s, size_t k, size_t i, Edits& own) {
                ObjectEditor item (text, s.begin, own);
                EditParam (item, f.Params ()[k], m.Params ()[i]);
                item.Finish ();
            },
            [&] (size_t i) { return Inline (ParamJson (m.Params ()[i])); }, out);
    } else {
        // Without a "params" member, the whole list is built. The agree flag is true only when the
        // model has no params.
        ed.Put ("params", m.Params ().empty (), m.Params ().empty (), [&] {
            Json list = Json::array ();
            for (const ParamDef& d : m.Params ())
                list.push_back (ParamJson (d));
            return Inline (list);
        });
    }
    ed.Put ("detailParam", f.DetailParam () == m.DetailParam (), m.DetailParam ().empty (),
            [&] { return Quoted (m.DetailParam ()); });
    // The old "bodiesByValue" span is looked up inside the lambda so the rewritten object keeps
    // the file's key order.
    ed.Put ("bodiesByValue", f.BodiesByValue () == m.BodiesByValue (), m.BodiesByValue ().empty (),
            [&] { return BodiesByValueText (text, ed.Find ("bodiesByValue"), m.BodiesByValue ()); });
    ed.Put ("bodies", f.Bodies () == m.Bodies (), m.Bodies ().empty (), [&] { return Inline (Json (m.Bodies ())); });
}

// A cheap check over every member EditElement may write, used to skip building an editor for
// unchanged elements. The link word counts only when the model has a link block, the same rule
// EditElement uses.
bool SameElement (const Element& f, const Element& m)
{
    return f.story == m.story && f.variation == m.variation && f.libInd == m.libInd && f.paramValues == m.paramValues &&
           f.shownLayer == m.shownLayer && f.ownWorkspace == m.ownWorkspace && f.moduleInstance == m.moduleInstance &&
           f.moduleKind == m.moduleKind && f.hotlinkFlag == m.hotlinkFlag && f.hasLinkBlock == m.hasLinkBlock &&
           (!m.hasLinkBlock || f.linkWord == m.linkWord) && f.has3D == m.has3D && f.bodies == m.bodies;
}

void EditElement (LoadedText& text, ObjectEditor& ed, const Element& f, const Element& m)
{
    ed.Put ("story", f.story == m.story, m.story == 0, [&] { return IntText (m.story); });
    ed.Put ("variation", f.variation == m.variation, m.variation == 0,
            [&] { return VariationJson (m.variation).dump (); });
    // Only placements carry "libPart" and "params". The params text is built with the keys of the
    // old "params" object, when there is one.
    if (IsPlacement (m.type)) {
        ed.Put ("libPart", f.libInd == m.libInd, false, [&] { return IntText (m.libInd); });
        ed.Put ("params", f.paramValues == m.paramValues, m.paramValues.empty (), [&] {
            const Span* old = ed.Find ("params");
            return Inline (ParamValuesJson (m.paramValues, old != nullptr ? text.Scan (old->value).keys
                                                                          : std::vector<std::string> ()));
        });
    }
    ed.Put ("shownLayer", f.shownLayer == m.shownLayer, m.shownLayer, [&] { return BoolText (m.shownLayer); });
    ed.Put ("ownWorkspace", f.ownWorkspace == m.ownWorkspace, m.ownWorkspace,
            [&] { return BoolText (m.ownWorkspace); });
    ed.Put ("moduleInstance", f.moduleInstance == m.moduleInstance, m.moduleInstance == 0,
            [&] { return IntText (m.moduleInstance); });
    if (m.type == PlacedModuleType) {
        ed.Put ("moduleKind", f.moduleKind == m.moduleKind, m.moduleKind == 0, [&] { return IntText (m.moduleKind); });
        ed.Put ("hotlink", f.hotlinkFlag == m.hotlinkFlag, !m.hotlinkFlag, [&] { return BoolText (m.hotlinkFlag); });
        // The link word is treated as changed if the file element had no link block. Without a
        // block in the model, the member is erased.
        if (m.hasLinkBlock)
            ed.Put ("linkWord", f.hasLinkBlock && f.linkWord == m.linkWord, false,
                    [&] { return IntText (m.linkWord); });
        else
            ed.Erase ("linkWord");
    }
    ed.Put ("has3D", f.has3D == m.has3D, m.has3D, [&] { return BoolText (m.has3D); });
    // Elements that are not placements keep their bodies in the element itself.
    if (!IsPlacement (m.type))
        ed.Put ("bodies", f.bodies == m.bodies, m.bodies.empty (),
                [&] { return Inline (Json (m.bodies.ToVector ())); });
}

// The text of new items, one per line at `indent`, or on one line.
std::string ItemsText (const std::vector<std::string>& items, const std::string& indent)
{
    // With items a and b and indent "\n  ", the result is "[\n    a,\n    b\n  ]". With no items
    // it is "[]".
    std::string text = "[";
    for (size_t i = 0; i < items.size (); ++i)
        text += (i > 0 ? "," : "") + indent + "  " + items[i];
    return text + (items.empty () ? "]" : indent + "]");
}

void EditElements (LoadedText& text, const ProjectReader& reader, const Project& p, ObjectEditor& root,
                   const std::function<void (double done)>& progress, Edits& out)
{
    // Each element kind gets a vector with one entry per model slot. Entries found in the file are
    // set to true, and the slots left false become added elements.
    std::map<API_ElemTypeID, std::vector<bool>> inFile;   // by kind, the slots the file has
    for (const auto& [type, slots] : p.elements)
        inFile[type].assign (slots.size (), false);
    std::vector<std::string> added;
    const Span* list = root.Find ("elements");
    Layout l;
    std::vector<bool> keep;
    if (list != nullptr) {
        l = text.Scan (list->value);
        keep.assign (l.items.size (), false);
        // Each item in the file is parsed and read on its own. Items with no model element are
        // left unmarked in `keep` and are dropped by EditItems.
        for (size_t k = 0; k < l.items.size (); ++k) {
            // Progress is reported every 65536 items and covers 0 to 0.8 of the work. For example,
            // item 131072 of 262144 reports 0.4.
            if (progress && k % 65536 == 0)
                progress (0.8 * static_cast<double> (k) / static_cast<double> (l.items.size ()));
            const Span& s = l.items[k];
            const Element f = reader.ReadElementAlone (text.ParseValue (s));
            const Element* m = p.FindElement (f.type, f.index);
            if (m == nullptr)
                continue;
            keep[k] = true;
            inFile[f.type][static_cast<size_t> (f.index - 1)] = true;
            if (!SameElement (f, *m)) {
                ObjectEditor ed (text, s.begin, out);
                EditElement (text, ed, f, *m);
                ed.Finish ();
            }
        }
    }
    // Added elements come in the order of the model's kinds, then their slots.
    for (const auto& [type, slots] : p.elements)
        for (const auto& slot : slots)
            if (slot && !inFile[type][static_cast<size_t> (slot->index - 1)])
                added.push_back (Inline (ElementJson (*slot)));
    // With an existing list, kept items stay in place and added ones are appended. Without one,
    // "elements" is written only when something was added.
    if (list != nullptr)
        EditItems (text.Text (), l, keep, added, out);
    else
        root.Put ("elements", added.empty (), added.empty (), [&] { return ItemsText (added, "\n  "); });
}

}   // namespace

Edits LoadedTextEdits (const Project& p, const std::function<void (double done)>& progress)
{
    // The reader gets an empty path because `path` only names the file in messages.
    LoadedText text (p.fileText.view ());
    const ProjectReader reader ("");
    const std::string_view t = text.Text ();
    // The root object starts after an optional byte order mark and any blanks, matching what
    // LoadProjectText accepted.
    const size_t open = SkipSpace (t, t.substr (0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    Edits out;
    ObjectEditor root (text, open, out);
    // Only the sections are read here. Elements are compared item by item in EditElements, so no
    // element list is built in `file`.
    Project file;   // the sections of the loaded text, as read, but its elements

    if (const Span* m = root.Find ("skipNullFloor"))
        file.skipNullFloor = text.ParseValue (*m).get_bool ().value_unsafe ();
    if (const Span* m = root.Find ("currentStory"))
        file.currentStory = static_cast<Int16> (text.ParseValue (*m).get_int64 ().value_unsafe ());
    if (const Span* m = root.Find ("currentWindow"))
        file.currentWindow = static_cast<Int32> (text.ParseValue (*m).get_int64 ().value_unsafe ());
    if (const Span* m = root.Find ("stories"))
        reader.ReadStoryList (text.ParseValue (*m), file);
    if (const Span* m = root.Find ("currentDatabase"))
        reader.ReadDatabase (text.ParseValue (*m), file);
    if (const Span* m = root.Find ("libParts"))
        reader.ReadLibPartList (text.ParseValue (*m), file);
    if (const Span* m = root.Find ("selection"))
        reader.ReadSelectionObject (text.ParseValue (*m), file);
    if (const Span* m = root.Find ("moduleData"))
        reader.ReadModuleDataObject (text.ParseValue (*m), file);

    // Stories are matched on their index. Unmatched model stories are written as new items.
    if (const Span* m = root.Find ("stories")) {
        EditArray (
            text, m->value, Match (p.stories, file.stories, [] (const Story& s) { return s.index; }),
            [&] (const Span& item, size_t k, size_t i, Edits& own) {
                ObjectEditor ed (text, item.begin, own);
                EditStory (ed, file.stories[k], p.stories[i]);
                ed.Finish ();
            },
            [&] (size_t i) { return Inline (StoryJson (p.stories[i])); }, out);
    } else {
        // Without a "stories" member, one is written only when the model has stories, one per
        // line.
        root.Put ("stories", p.stories.empty (), p.stories.empty (), [&] {
            std::vector<std::string> items;
            for (const Story& s : p.stories)
                items.push_back (Inline (StoryJson (s)));
            return ItemsText (items, "\n  ");
        });
    }
    root.Put ("skipNullFloor", file.skipNullFloor == p.skipNullFloor, !p.skipNullFloor,
              [&] { return BoolText (p.skipNullFloor); });
    root.Put ("currentStory", file.currentStory == p.currentStory, p.currentStory == 0,
              [&] { return IntText (p.currentStory); });
    // For currentWindow the default is 1, not 0.
    root.Put ("currentWindow", file.currentWindow == p.currentWindow, p.currentWindow == 1,
              [&] { return IntText (p.currentWindow); });
    const API_DatabaseInfo& db = p.currentDatabase;
    if (const Span* m = root.Find ("currentDatabase")) {
        ObjectEditor ed (text, m->value, out);
        ed.Put ("type", file.currentDatabase.typeID == db.typeID, db.typeID == 1, [&] { return IntText (db.typeID); });
        ed.Put ("index", file.currentDatabase.index == db.index, db.index == 0, [&] { return IntText (db.index); });
        ed.Finish ();
    } else {
        // A missing "currentDatabase" stands for type 1, index 0, so it is written only when the
        // model differs from that.
        const bool isDefault = db.typeID == 1 && db.index == 0;
        root.Put ("currentDatabase", isDefault, isDefault, [&] {
            return Inline (Json{{"type", db.typeID}, {"index", db.index}});
        });
    }
    // Lib parts are matched on their guid.
    if (const Span* m = root.Find ("libParts")) {
        EditArray (
            text, m->value, Match (p.libParts, file.libParts, [] (const LibPart& part) { return part.guid; }),
            [&] (const Span& item, size_t k, size_t i, Edits& own) {
                ObjectEditor ed (text, item.begin, own);
                EditLibPart (text, ed, k, file.libParts[k], p.libParts[i], own);
                ed.Finish ();
            },
            [&] (size_t i) { return Inline (LibPartJson (p.libParts[i])); }, out);
    } else {
        root.Put ("libParts", p.libParts.empty (), p.libParts.empty (), [&] {
            std::vector<std::string> items;
            for (const LibPart& part : p.libParts)
                items.push_back (Inline (LibPartJson (part)));
            return ItemsText (items, "\n  ");
        });
    }
    // Elements are edited after the sections before them and before the selection.
    EditElements (text, reader, p, root, progress, out);
    const Selection& s = p.selection;
    if (const Span* m = root.Find ("selection")) {
        ObjectEditor ed (text, m->value, out);
        ed.Put ("kind", file.selection.kind == s.kind, s.kind == 0, [&] { return IntText (s.kind); });
        ed.Put ("multiStory", file.selection.multiStory == s.multiStory, !s.multiStory,
                [&] { return BoolText (s.multiStory); });
        ed.Put ("elements", file.selection.elements == s.elements, s.elements.empty (),
                [&] { return Inline (SelectionElementsJson (s)); });
        ed.Finish ();
    } else {
        const bool isDefault = s.kind == 0 && !s.multiStory && s.elements.empty ();
        root.Put ("selection", isDefault, isDefault, [&] { return Inline (SelectionJson (s)); });
    }
    if (const Span* m = root.Find ("moduleData")) {
        // Blocks in the file that the model no longer has are removed. The others are edited
        // member by member.
        ObjectEditor blocks (text, m->value, out);
        const Layout& l = blocks.Members ();
        for (size_t k = 0; k < l.keys.size (); ++k) {
            const auto found = p.moduleData.find (l.keys[k]);
            if (found == p.moduleData.end ()) {
                blocks.Remove (k);
                continue;
            }
            // Every key found in this object was read into `file.moduleData` above, so `at` finds
            // it.
            const ModuleDataBlock& f = file.moduleData.at (l.keys[k]);
            const ModuleDataBlock& b = found->second;
            ObjectEditor ed (text, l.items[k].value, out);
            ed.Put ("version", f.version == b.version, false, [&] { return IntText (b.version); });
            ed.Put ("platformSign", f.platformSign == b.platformSign, b.platformSign == 0,
                    [&] { return IntText (b.platformSign); });
            ed.Put ("bytes", f.bytes == b.bytes, false, [&] { return Quoted (Hex (b.bytes)); });
            ed.Finish ();
        }
        // Blocks that are new in the model are added in name order.
        for (const auto& [name, block] : p.moduleData)
            if (file.moduleData.count (name) == 0)
                blocks.Add (name, Inline (BlockJson (block)));
        blocks.Finish ();
    } else {
        root.Put ("moduleData", p.moduleData.empty (), p.moduleData.empty (), [&] {
            Json blocks = Json::object ();
            for (const auto& [name, block] : p.moduleData)
                blocks[name] = BlockJson (block);
            return Inline (blocks);
        });
    }
    // The root editor is finished last, after every section has put its edits.
    root.Finish ();
    return out;
}

}   // namespace HostSim
