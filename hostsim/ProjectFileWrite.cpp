// The project file's text for a save. Sections:
//   1. Layout: where the members and items of an object or array lie in the loaded text.
//   2. Edits: a member or item replaced, added or removed, the text around it kept.
//   3. Value texts: the model's values as JSON.
//   4. What changed, section by section: the loaded text's pieces read again with the project
//      file's reader and compared with the model.
//   5. A new document, for a project made in code.
//   6. Writing the text with its edits, in pieces.
#include "ProjectFileWrite.h"

#include "ProjectFile.h"
#include "ProjectFileRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace HostSim {

namespace {

using Json = nlohmann::ordered_json;
using simdjson::dom::element;

bool IsPlacement (API_ElemTypeID type)
{
    return type >= 4 && type <= 7;
}
constexpr API_ElemTypeID PlacedModuleType = 28;

// ---- 1. Layout -------------------------------------------------------------------------------
// The loaded text is sound JSON (the reader took it whole), so a value ends where its brackets
// close, a text at its first unescaped quote, anything else at the next delimiter.

bool IsSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t SkipSpace (std::string_view t, size_t i)
{
    while (i < t.size () && IsSpace (t[i]))
        ++i;
    return i;
}

size_t StringEnd (std::string_view t, size_t i)   // from its opening quote
{
    for (++i; i < t.size () && t[i] != '"'; ++i)
        i += t[i] == '\\' ? 1 : 0;
    return std::min (i + 1, t.size ());
}

size_t ValueEnd (std::string_view t, size_t i)
{
    if (i >= t.size ())
        return i;
    if (t[i] == '"')
        return StringEnd (t, i);
    if (t[i] == '{' || t[i] == '[') {
        size_t depth = 0;
        while (i < t.size ()) {
            const char c = t[i];
            if (c == '"') {
                i = StringEnd (t, i);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return i;
    }
    while (i < t.size () && !IsSpace (t[i]) && t[i] != ',' && t[i] != ']' && t[i] != '}')
        ++i;
    return i;
}

struct Span {
    size_t begin, end;   // an item, or a member from its name's opening quote to its value's end
    size_t value;        // where its value starts
};

struct Layout {
    size_t open = 0, close = 0;      // the brackets
    std::vector<Span> items;
    std::vector<std::string> keys;   // an object's member names, as texts (escapes read)
};

// ---- 2. Edits --------------------------------------------------------------------------------

struct Edit {
    size_t at, length;
    std::string text;
};
using Edits = std::vector<Edit>;

// The text between the first two items (",\n    "), or what a second item would get.
std::string Separator (std::string_view t, const Layout& l)
{
    if (l.items.size () >= 2)
        return std::string (t.substr (l.items[0].end, l.items[1].begin - l.items[0].end));
    const size_t first = l.items.empty () ? l.close : l.items[0].begin;
    const std::string_view gap = t.substr (l.open + 1, first - l.open - 1);
    const size_t line = gap.rfind ('\n');
    return line == std::string_view::npos ? ", " : "," + std::string (gap.substr (line));
}

// Removes the items not kept and adds `added` (item texts) after the last kept one, each with the
// separator the text already uses.
void EditItems (std::string_view t, const Layout& l, const std::vector<bool>& keep,
                const std::vector<std::string>& added, Edits& out)
{
    const size_t n = l.items.size ();
    size_t first = 0;
    while (first < n && !keep[first])
        ++first;
    size_t last = first;
    if (first == n) {
        if (n > 0)
            out.push_back ({l.items[0].begin, l.items[n - 1].end - l.items[0].begin, {}});
    } else {
        if (first > 0)
            out.push_back ({l.items[0].begin, l.items[first].begin - l.items[0].begin, {}});
        for (size_t i = first + 1; i < n; ++i) {
            if (keep[i])
                last = i;
            else
                out.push_back ({l.items[i - 1].end, l.items[i].end - l.items[i - 1].end, {}});
        }
    }
    if (added.empty ())
        return;
    const std::string separator = Separator (t, l);
    std::string text;
    for (const std::string& item : added) {
        if (!text.empty () || first < n)
            text += separator;
        text += item;
    }
    const size_t at = first < n ? l.items[last].end : n > 0 ? l.items[0].begin : l.open + 1;
    out.push_back ({at, 0, std::move (text)});
}

void Sort (Edits& edits)
{
    std::stable_sort (edits.begin (), edits.end (), [] (const Edit& a, const Edit& b) {
        return a.at != b.at ? a.at < b.at : a.length < b.length;   // an addition before a removal there
    });
}

// The text of [begin, end) with the edits (all within it) made.
std::string Apply (std::string_view t, size_t begin, size_t end, Edits edits)
{
    Sort (edits);
    std::string out;
    size_t at = begin;
    for (const Edit& e : edits) {
        out.append (t.substr (at, e.at - at));
        out += e.text;
        at = e.at + e.length;
    }
    out.append (t.substr (at, end - at));
    return out;
}

// ---- 3. Value texts --------------------------------------------------------------------------

std::string Quoted (const std::string& text)
{
    return Json (text).dump ();   // throws when the text is not UTF-8
}

std::string Number (double value)
{
    return Json (value).dump ();
}

std::string Hex (const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve (bytes.size () * 2);
    for (char c : bytes) {
        hex += digits[static_cast<UInt8> (c) >> 4];
        hex += digits[static_cast<UInt8> (c) & 15];
    }
    return hex;
}

// Four printable characters as text ("SYST"), any other code as its number.
Json VariationJson (UInt32 code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((code >> shift) & 0xFF);
    for (char c : text)
        if (c < 0x20 || c > 0x7E)
            return code;
    return text;
}

// Puts a member into a new entry when its value is not the default.
void Put (Json& entry, const char* name, Json value, bool isDefault = false)
{
    if (!isDefault)
        entry[name] = std::move (value);
}

Json StoryJson (const Story& s)
{
    Json entry = Json::object ();
    Put (entry, "index", s.index);
    Put (entry, "name", s.name);
    Put (entry, "level", s.level);
    return entry;
}

Json ParamJson (const ParamDef& d)
{
    Json entry = Json::object ();
    const bool text = d.type == API_ParTextType;
    Put (entry, "name", d.name);
    Put (entry, "type", d.type, text);
    Put (entry, "typeMod", d.typeMod, d.typeMod == 0);
    if (text) {
        Put (entry, "value", d.text, d.text.empty ());
        Put (entry, "values", d.valueList, d.valueList.empty ());
    } else {
        Put (entry, "value", d.number, d.number == 0.0);
    }
    return entry;
}

Json LibPartJson (const LibPart& part)
{
    Json entry = Json::object ();
    Put (entry, "guid", part.guid);
    Put (entry, "name", part.name);
    Json params = Json::array ();
    for (const ParamDef& d : part.Params ())
        params.push_back (ParamJson (d));
    Put (entry, "params", std::move (params), part.Params ().empty ());
    Put (entry, "detailParam", part.DetailParam (), part.DetailParam ().empty ());
    Json byValue = Json::object ();
    for (const auto& [value, counts] : part.BodiesByValue ())
        byValue[value] = counts;
    Put (entry, "bodiesByValue", std::move (byValue), part.BodiesByValue ().empty ());
    Put (entry, "bodies", part.Bodies (), part.Bodies ().empty ());
    return entry;
}

Json ParamValuesJson (const ParamValues& values, const std::vector<std::string>& order)
{
    Json out = Json::object ();
    for (const std::string& name : order)
        if (values.count (name) != 0)
            out[name] = values.at (name);
    for (const auto& [name, text] : values)
        if (!out.contains (name))
            out[name] = text;
    return out;
}

Json ElementJson (const Element& e)
{
    Json entry = Json::object ();
    Put (entry, "type", e.type);
    Put (entry, "index", e.index);
    Put (entry, "story", e.story, e.story == 0);
    Put (entry, "variation", VariationJson (e.variation), e.variation == 0);
    if (IsPlacement (e.type)) {
        Put (entry, "libPart", e.libInd);
        Put (entry, "params", ParamValuesJson (e.paramValues, {}), e.paramValues.empty ());
    }
    Put (entry, "shownLayer", e.shownLayer, e.shownLayer);
    Put (entry, "ownWorkspace", e.ownWorkspace, e.ownWorkspace);
    Put (entry, "moduleInstance", e.moduleInstance, e.moduleInstance == 0);
    if (e.type == PlacedModuleType) {
        Put (entry, "moduleKind", e.moduleKind, e.moduleKind == 0);
        Put (entry, "hotlink", e.hotlinkFlag, !e.hotlinkFlag);
        Put (entry, "linkWord", e.linkWord, !e.hasLinkBlock);
    }
    Put (entry, "has3D", e.has3D, e.has3D);
    if (!IsPlacement (e.type))
        Put (entry, "bodies", e.bodies.ToVector (), e.bodies.empty ());
    return entry;
}

Json SelectionElementsJson (const Selection& s)
{
    Json list = Json::array ();
    for (const auto& [type, index] : s.elements)
        list.push_back (Json{{"type", type}, {"index", index}});
    return list;
}

Json SelectionJson (const Selection& s)
{
    return Json{{"kind", s.kind}, {"multiStory", s.multiStory}, {"elements", SelectionElementsJson (s)}};
}

Json BlockJson (const ModuleDataBlock& block)
{
    return Json{{"version", block.version}, {"platformSign", block.platformSign}, {"bytes", Hex (block.bytes)}};
}

// The text of a value on one line: { "type": 1, "index": 2 }, [6, 6].
std::string Inline (const Json& v)
{
    if (!v.is_structured () || v.empty ())
        return v.dump ();
    std::string out = v.is_object () ? "{ " : "[";
    bool first = true;
    for (auto it = v.begin (); it != v.end (); ++it) {
        out += first ? "" : ", ";
        first = false;
        out += v.is_object () ? Json (it.key ()).dump () + ": " + Inline (it.value ()) : Inline (it.value ());
    }
    return out + (v.is_object () ? " }" : "]");
}

// ---- 4. What changed -------------------------------------------------------------------------

class Writer {
public:
    Writer (const Project& p) : p (p), t (p.fileText.view ()), reader ("") {}

    Edits Run (const SaveProgress& progress);

private:
    const Project& p;
    std::string_view t;
    ProjectReader reader;
    ProjectDom dom;
    Edits edits;

    // The value of the text's piece [begin, end), parsed; valid until the next parse.
    element Parse (size_t begin, size_t end)
    {
        element v;
        if (dom.Parse (t.data () + begin, end - begin, &v) != simdjson::SUCCESS)
            throw SaveError{"the loaded text no longer reads"};
        return v;
    }

    std::string KeyText (size_t begin, size_t end)
    {
        const std::string_view raw = t.substr (begin + 1, end - begin - 2);
        if (raw.find ('\\') == std::string_view::npos)
            return std::string (raw);
        return std::string (Parse (begin, end).get_string ().value_unsafe ());
    }

public:
    Layout Scan (size_t open)
    {
        Layout l;
        l.open = open;
        const bool object = t[open] == '{';
        size_t i = SkipSpace (t, open + 1);
        if (i < t.size () && (t[i] == '}' || t[i] == ']')) {
            l.close = i;
            return l;
        }
        while (i < t.size ()) {
            Span s{i, 0, i};
            if (object) {
                const size_t keyEnd = StringEnd (t, i);
                l.keys.push_back (KeyText (i, keyEnd));
                s.value = SkipSpace (t, SkipSpace (t, keyEnd) + 1);
            }
            s.end = ValueEnd (t, s.value);
            l.items.push_back (s);
            i = SkipSpace (t, s.end);
            if (i >= t.size () || t[i] != ',')
                break;
            i = SkipSpace (t, i + 1);
        }
        l.close = i;
        return l;
    }

    std::string_view Text () const { return t; }
    element ParseValue (const Span& s) { return Parse (s.value, s.end); }
    const ProjectReader& Reader () const { return reader; }
    const Project& Model () const { return p; }
};

// One object's members: replaced where the model changed them, added where the model has a
// value the file left out (defaults only where the file had them), removed where they no longer
// apply.
class ObjectEditor {
public:
    ObjectEditor (Writer& w, size_t open, Edits& out) : w (w), out (out), layout (w.Scan (open))
    {
        keep.assign (layout.items.size (), true);
    }
    // Makes the removals and additions; the replacements are made as they are put.
    void Finish () { EditItems (w.Text (), layout, keep, added, out); }

    const Span* Find (std::string_view name) const
    {
        for (size_t i = 0; i < layout.keys.size (); ++i)
            if (layout.keys[i] == name)
                return &layout.items[i];
        return nullptr;
    }
    template <class Text> void Put (const char* name, bool same, bool isDefault, Text text)
    {
        if (const Span* m = Find (name)) {
            if (!same)
                out.push_back ({m->value, m->end - m->value, text ()});
        } else if (!isDefault) {
            added.push_back (Quoted (name) + ": " + text ());
        }
    }
    void Erase (const char* name)
    {
        for (size_t i = 0; i < layout.keys.size (); ++i)
            if (layout.keys[i] == name)
                keep[i] = false;
    }
    // An object of the text's own members added (a module data block by add-on name).
    void Add (const std::string& name, const std::string& text) { added.push_back (Quoted (name) + ": " + text); }
    void Remove (size_t i) { keep[i] = false; }
    const Layout& Members () const { return layout; }

private:
    Writer& w;
    Edits& out;
    Layout layout;
    std::vector<bool> keep;
    std::vector<std::string> added;
};

std::string IntText (Int64 v)
{
    return std::to_string (v);
}
std::string BoolText (bool v)
{
    return v ? "true" : "false";
}

// An array of items matched to the model's (match[i]: the file item of model item i, or -1):
// items the model dropped are removed, matched ones edited in place, new ones added; when the
// model orders them otherwise, the items are written again in its order, each matched one from
// its own edited text.
template <class ItemEdit, class NewText>
void EditArray (Writer& w, size_t open, const std::vector<long>& match, ItemEdit itemEdit, NewText newText, Edits& out)
{
    const Layout l = w.Scan (open);
    std::vector<bool> keep (l.items.size (), false);
    bool inOrder = true, sawNew = false;
    long last = -1;
    for (long k : match) {
        if (k < 0) {
            sawNew = true;
            continue;
        }
        keep[static_cast<size_t> (k)] = true;
        inOrder = inOrder && k > last && !sawNew;
        last = k;
    }
    if (inOrder) {
        std::vector<std::string> added;
        for (size_t i = 0; i < match.size (); ++i)
            if (match[i] >= 0)
                itemEdit (l.items[static_cast<size_t> (match[i])], static_cast<size_t> (match[i]), i, out);
            else
                added.push_back (newText (i));
        EditItems (w.Text (), l, keep, added, out);
        return;
    }
    const std::string separator = Separator (w.Text (), l);
    std::string text;
    for (size_t i = 0; i < match.size (); ++i) {
        if (i > 0)
            text += separator;
        if (match[i] < 0) {
            text += newText (i);
            continue;
        }
        const Span& s = l.items[static_cast<size_t> (match[i])];
        Edits own;
        itemEdit (s, static_cast<size_t> (match[i]), i, own);
        text += Apply (w.Text (), s.begin, s.end, std::move (own));
    }
    const size_t begin = l.items.empty () ? open + 1 : l.items.front ().begin;
    const size_t end = l.items.empty () ? open + 1 : l.items.back ().end;
    out.push_back ({begin, end - begin, std::move (text)});
}

// For each model item, the file item with the same key, or -1.
template <class Item, class Key> std::vector<long> Match (const std::vector<Item>& model, const std::vector<Item>& file, Key key)
{
    std::map<decltype (key (file[0])), long> byKey;
    for (size_t k = file.size (); k-- > 0;)
        byKey[key (file[k])] = static_cast<long> (k);
    std::vector<long> match (model.size (), -1);
    for (size_t i = 0; i < model.size (); ++i) {
        auto found = byKey.find (key (model[i]));
        if (found != byKey.end ()) {
            match[i] = found->second;
            byKey.erase (found);
        }
    }
    return match;
}

void EditStory (ObjectEditor& ed, const Story& f, const Story& m)
{
    ed.Put ("index", f.index == m.index, false, [&] { return IntText (m.index); });
    ed.Put ("name", f.name == m.name, m.name.empty (), [&] { return Quoted (m.name); });
    ed.Put ("level", f.level == m.level, m.level == 0.0, [&] { return Number (m.level); });
}

void EditParam (ObjectEditor& ed, const ParamDef& f, const ParamDef& m)
{
    const bool text = m.type == API_ParTextType, fileText = f.type == API_ParTextType;
    ed.Put ("name", f.name == m.name, false, [&] { return Quoted (m.name); });
    ed.Put ("type", f.type == m.type, text, [&] { return IntText (m.type); });
    ed.Put ("typeMod", f.typeMod == m.typeMod, m.typeMod == 0, [&] { return IntText (m.typeMod); });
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
std::string BodiesByValueText (Writer& w, const Span* old, const std::map<std::string, std::vector<Int32>>& model)
{
    Json out = Json::object ();
    if (old != nullptr)
        for (const std::string& key : w.Scan (old->value).keys)
            if (model.count (key) != 0)
                out[key] = model.at (key);
    for (const auto& [key, counts] : model)
        if (!out.contains (key))
            out[key] = counts;
    return Inline (out);
}

void EditLibPart (Writer& w, ObjectEditor& ed, size_t filePosition, const LibPart& f, const LibPart& m, Edits& out)
{
    ed.Put ("index", filePosition + 1 == static_cast<size_t> (m.index), true, [&] { return IntText (m.index); });
    ed.Put ("guid", f.guid == m.guid, false, [&] { return Quoted (m.guid); });
    ed.Put ("name", f.name == m.name, false, [&] { return Quoted (m.name); });
    if (const Span* params = ed.Find ("params")) {
        EditArray (
            w, params->value, Match (m.Params (), f.Params (), [] (const ParamDef& d) { return d.name; }),
            [&] (const Span& s, size_t k, size_t i, Edits& own) {
                ObjectEditor item (w, s.begin, own);
                EditParam (item, f.Params ()[k], m.Params ()[i]);
                item.Finish ();
            },
            [&] (size_t i) { return Inline (ParamJson (m.Params ()[i])); }, out);
    } else {
        ed.Put ("params", m.Params ().empty (), m.Params ().empty (), [&] {
            Json list = Json::array ();
            for (const ParamDef& d : m.Params ())
                list.push_back (ParamJson (d));
            return Inline (list);
        });
    }
    ed.Put ("detailParam", f.DetailParam () == m.DetailParam (), m.DetailParam ().empty (),
            [&] { return Quoted (m.DetailParam ()); });
    ed.Put ("bodiesByValue", f.BodiesByValue () == m.BodiesByValue (), m.BodiesByValue ().empty (),
            [&] { return BodiesByValueText (w, ed.Find ("bodiesByValue"), m.BodiesByValue ()); });
    ed.Put ("bodies", f.Bodies () == m.Bodies (), m.Bodies ().empty (), [&] { return Inline (Json (m.Bodies ())); });
}

bool SameElement (const Element& f, const Element& m)
{
    return f.story == m.story && f.variation == m.variation && f.libInd == m.libInd && f.paramValues == m.paramValues &&
           f.shownLayer == m.shownLayer && f.ownWorkspace == m.ownWorkspace && f.moduleInstance == m.moduleInstance &&
           f.moduleKind == m.moduleKind && f.hotlinkFlag == m.hotlinkFlag && f.hasLinkBlock == m.hasLinkBlock &&
           (!m.hasLinkBlock || f.linkWord == m.linkWord) && f.has3D == m.has3D && f.bodies == m.bodies;
}

void EditElement (Writer& w, ObjectEditor& ed, const Element& f, const Element& m)
{
    ed.Put ("story", f.story == m.story, m.story == 0, [&] { return IntText (m.story); });
    ed.Put ("variation", f.variation == m.variation, m.variation == 0, [&] { return VariationJson (m.variation).dump (); });
    if (IsPlacement (m.type)) {
        ed.Put ("libPart", f.libInd == m.libInd, false, [&] { return IntText (m.libInd); });
        ed.Put ("params", f.paramValues == m.paramValues, m.paramValues.empty (), [&] {
            const Span* old = ed.Find ("params");
            return Inline (ParamValuesJson (m.paramValues, old != nullptr ? w.Scan (old->value).keys
                                                                           : std::vector<std::string> ()));
        });
    }
    ed.Put ("shownLayer", f.shownLayer == m.shownLayer, m.shownLayer, [&] { return BoolText (m.shownLayer); });
    ed.Put ("ownWorkspace", f.ownWorkspace == m.ownWorkspace, m.ownWorkspace, [&] { return BoolText (m.ownWorkspace); });
    ed.Put ("moduleInstance", f.moduleInstance == m.moduleInstance, m.moduleInstance == 0,
            [&] { return IntText (m.moduleInstance); });
    if (m.type == PlacedModuleType) {
        ed.Put ("moduleKind", f.moduleKind == m.moduleKind, m.moduleKind == 0, [&] { return IntText (m.moduleKind); });
        ed.Put ("hotlink", f.hotlinkFlag == m.hotlinkFlag, !m.hotlinkFlag, [&] { return BoolText (m.hotlinkFlag); });
        if (m.hasLinkBlock)
            ed.Put ("linkWord", f.hasLinkBlock && f.linkWord == m.linkWord, false, [&] { return IntText (m.linkWord); });
        else
            ed.Erase ("linkWord");
    }
    ed.Put ("has3D", f.has3D == m.has3D, m.has3D, [&] { return BoolText (m.has3D); });
    if (!IsPlacement (m.type))
        ed.Put ("bodies", f.bodies == m.bodies, m.bodies.empty (), [&] { return Inline (Json (m.bodies.ToVector ())); });
}

// The text of new items, one per line at `indent`, or on one line.
std::string ItemsText (const std::vector<std::string>& items, const std::string& indent)
{
    std::string text = "[";
    for (size_t i = 0; i < items.size (); ++i)
        text += (i > 0 ? "," : "") + indent + "  " + items[i];
    return text + (items.empty () ? "]" : indent + "]");
}

void EditElements (Writer& w, ObjectEditor& root, const SaveProgress& progress, Edits& out)
{
    const Project& p = w.Model ();
    std::map<API_ElemTypeID, std::vector<bool>> inFile;   // by kind, the slots the file has
    for (const auto& [type, slots] : p.elements)
        inFile[type].assign (slots.size (), false);
    std::vector<std::string> added;
    const Span* list = root.Find ("elements");
    Layout l;
    std::vector<bool> keep;
    if (list != nullptr) {
        l = w.Scan (list->value);
        keep.assign (l.items.size (), false);
        for (size_t k = 0; k < l.items.size (); ++k) {
            if (progress && k % 65536 == 0)
                progress (0.8 * static_cast<double> (k) / static_cast<double> (l.items.size ()));
            const Span& s = l.items[k];
            const Element f = w.Reader ().ReadElementAlone (w.ParseValue (s));
            const Element* m = p.FindElement (f.type, f.index);
            if (m == nullptr)
                continue;
            keep[k] = true;
            inFile[f.type][static_cast<size_t> (f.index - 1)] = true;
            if (!SameElement (f, *m)) {
                ObjectEditor ed (w, s.begin, out);
                EditElement (w, ed, f, *m);
                ed.Finish ();
            }
        }
    }
    for (const auto& [type, slots] : p.elements)
        for (const auto& slot : slots)
            if (slot && !inFile[type][static_cast<size_t> (slot->index - 1)])
                added.push_back (Inline (ElementJson (*slot)));
    if (list != nullptr)
        EditItems (w.Text (), l, keep, added, out);
    else
        root.Put ("elements", added.empty (), added.empty (), [&] { return ItemsText (added, "\n  "); });
}

Edits Writer::Run (const SaveProgress& progress)
{
    const size_t open = SkipSpace (t, t.substr (0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    Edits out;
    ObjectEditor root (*this, open, out);
    Project file;   // the sections of the loaded text, as read, but its elements

    if (const Span* m = root.Find ("skipNullFloor"))
        file.skipNullFloor = ParseValue (*m).get_bool ().value_unsafe ();
    if (const Span* m = root.Find ("currentStory"))
        file.currentStory = static_cast<Int16> (ParseValue (*m).get_int64 ().value_unsafe ());
    if (const Span* m = root.Find ("currentWindow"))
        file.currentWindow = static_cast<Int32> (ParseValue (*m).get_int64 ().value_unsafe ());
    if (const Span* m = root.Find ("stories"))
        reader.ReadStoryList (ParseValue (*m), file);
    if (const Span* m = root.Find ("currentDatabase"))
        reader.ReadDatabase (ParseValue (*m), file);
    if (const Span* m = root.Find ("libParts"))
        reader.ReadLibPartList (ParseValue (*m), file);
    if (const Span* m = root.Find ("selection"))
        reader.ReadSelectionObject (ParseValue (*m), file);
    if (const Span* m = root.Find ("moduleData"))
        reader.ReadModuleDataObject (ParseValue (*m), file);

    if (const Span* m = root.Find ("stories")) {
        EditArray (
            *this, m->value, Match (p.stories, file.stories, [] (const Story& s) { return s.index; }),
            [&] (const Span& item, size_t k, size_t i, Edits& own) {
                ObjectEditor ed (*this, item.begin, own);
                EditStory (ed, file.stories[k], p.stories[i]);
                ed.Finish ();
            },
            [&] (size_t i) { return Inline (StoryJson (p.stories[i])); }, out);
    } else {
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
    root.Put ("currentWindow", file.currentWindow == p.currentWindow, p.currentWindow == 1,
              [&] { return IntText (p.currentWindow); });
    const API_DatabaseInfo& db = p.currentDatabase;
    if (const Span* m = root.Find ("currentDatabase")) {
        ObjectEditor ed (*this, m->value, out);
        ed.Put ("type", file.currentDatabase.typeID == db.typeID, db.typeID == 1, [&] { return IntText (db.typeID); });
        ed.Put ("index", file.currentDatabase.index == db.index, db.index == 0, [&] { return IntText (db.index); });
        ed.Finish ();
    } else {
        const bool isDefault = db.typeID == 1 && db.index == 0;
        root.Put ("currentDatabase", isDefault, isDefault,
                  [&] { return Inline (Json{{"type", db.typeID}, {"index", db.index}}); });
    }
    if (const Span* m = root.Find ("libParts")) {
        EditArray (
            *this, m->value, Match (p.libParts, file.libParts, [] (const LibPart& part) { return part.guid; }),
            [&] (const Span& item, size_t k, size_t i, Edits& own) {
                ObjectEditor ed (*this, item.begin, own);
                EditLibPart (*this, ed, k, file.libParts[k], p.libParts[i], own);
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
    EditElements (*this, root, progress, out);
    const Selection& s = p.selection;
    if (const Span* m = root.Find ("selection")) {
        ObjectEditor ed (*this, m->value, out);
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
        ObjectEditor blocks (*this, m->value, out);
        const Layout& l = blocks.Members ();
        for (size_t k = 0; k < l.keys.size (); ++k) {
            const auto found = p.moduleData.find (l.keys[k]);
            if (found == p.moduleData.end ()) {
                blocks.Remove (k);
                continue;
            }
            const ModuleDataBlock& f = file.moduleData.at (l.keys[k]);
            const ModuleDataBlock& b = found->second;
            ObjectEditor ed (*this, l.items[k].value, out);
            ed.Put ("version", f.version == b.version, false, [&] { return IntText (b.version); });
            ed.Put ("platformSign", f.platformSign == b.platformSign, b.platformSign == 0,
                    [&] { return IntText (b.platformSign); });
            ed.Put ("bytes", f.bytes == b.bytes, false, [&] { return Quoted (Hex (b.bytes)); });
            ed.Finish ();
        }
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
    root.Finish ();
    return out;
}

// ---- 5. A new document -----------------------------------------------------------------------

Json NewDocument (const Project& p)
{
    Json root = Json::object ();
    root["version"] = ProjectFileVersion;
    root["stories"] = Json::array ();
    for (const Story& s : p.stories)
        root["stories"].push_back (StoryJson (s));
    root["skipNullFloor"] = p.skipNullFloor;
    root["currentStory"] = p.currentStory;
    root["currentWindow"] = p.currentWindow;
    root["currentDatabase"] = Json{{"type", p.currentDatabase.typeID}, {"index", p.currentDatabase.index}};
    root["libParts"] = Json::array ();
    for (const LibPart& part : p.libParts)
        root["libParts"].push_back (LibPartJson (part));
    root["elements"] = Json::array ();
    for (const auto& kind : p.elements)
        for (const auto& slot : kind.second)
            if (slot)
                root["elements"].push_back (ElementJson (*slot));
    root["selection"] = SelectionJson (p.selection);
    root["moduleData"] = Json::object ();
    for (const auto& [name, block] : p.moduleData)
        root["moduleData"][name] = BlockJson (block);
    return root;
}

// One member or item per line, except that a value which fits within 100 columns stays on one
// line, so that a saved project reads like a hand-written one.
void Pretty (const Json& v, size_t indent, bool forceOpen, std::string& out)
{
    std::string flat = Inline (v);
    if (!v.is_structured () || v.empty () || (!forceOpen && indent + flat.size () <= 100)) {
        out += flat;
        return;
    }
    const std::string pad (indent + 2, ' ');
    out += v.is_object () ? "{\n" : "[\n";
    bool first = true;
    for (auto it = v.begin (); it != v.end (); ++it) {
        out += first ? pad : ",\n" + pad;
        first = false;
        if (v.is_object ())
            out += Json (it.key ()).dump () + ": ";
        Pretty (it.value (), indent + 2, false, out);
    }
    out += "\n" + std::string (indent, ' ') + (v.is_object () ? "}" : "]");
}

}   // namespace

// ---- 6. Writing ------------------------------------------------------------------------------

bool WriteProjectText (const Project& project, const TextSink& sink, const SaveProgress& progress)
{
    if (project.fileText.empty ()) {
        std::string text;
        try {
            Pretty (NewDocument (project), 0, true, text);
        } catch (const Json::exception& e) {
            throw SaveError{e.what ()};
        }
        text += "\n";
        return sink (text);
    }
    Edits edits;
    try {
        edits = Writer (project).Run (progress);
    } catch (const Json::exception& e) {
        throw SaveError{e.what ()};
    } catch (const LoadError& e) {
        throw SaveError{"the loaded text no longer reads: " + e.message};
    } catch (const JsonFault&) {
        throw SaveError{"the loaded text no longer reads"};
    }
    Sort (edits);
    const std::string_view t = project.fileText.view ();
    constexpr size_t Piece = size_t (1) << 20;
    size_t at = 0;
    auto copy = [&] (size_t end) {
        while (at < end) {
            const size_t n = std::min (Piece, end - at);
            if (!sink (t.substr (at, n)))
                return false;
            at += n;
            if (progress)
                progress (0.8 + 0.2 * static_cast<double> (at) / static_cast<double> (t.size ()));
        }
        return true;
    };
    for (const Edit& e : edits) {
        if (!copy (e.at) || (!e.text.empty () && !sink (e.text)))
            return false;
        at = e.at + e.length;
    }
    return copy (t.size ());
}

}   // namespace HostSim
