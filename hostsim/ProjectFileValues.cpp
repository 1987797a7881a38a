// The model's values as the project file writes them.
#include "ProjectFileValues.h"

namespace HostSim {

namespace {

// Puts a member into a new entry when its value is not the default.
void Put (Json& entry, const char* name, Json value, bool isDefault = false)
{
    // Leaves the member out when the caller says it holds the default, so an entry keeps only what
    // differs; each caller works out `isDefault` for its own field.
    if (!isDefault)
        entry[name] = std::move (value);
}

}   // namespace

std::string Quoted (const std::string& text)
{
    return Json (text).dump ();   // throws when the text is not UTF-8
}

std::string Number (double value)
{
    return Json (value).dump ();
}

std::string IntText (Int64 value)
{
    return std::to_string (value);
}

std::string BoolText (bool value)
{
    return value ? "true" : "false";
}

std::string Hex (const std::string& bytes)
{
    // Each byte becomes two lowercase digits, high nibble first: byte 0xA3 gives "a3". The cast to
    // UInt8 keeps bytes above 0x7F from giving a negative index where char is signed.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve (bytes.size () * 2);
    for (char c : bytes) {
        hex += digits[static_cast<UInt8> (c) >> 4];
        hex += digits[static_cast<UInt8> (c) & 15];
    }
    return hex;
}

// Splits the code into four bytes, most significant first; code 0x41424344 becomes the text
// "ABCD", while 0x41420001 stays a number because one byte is below 0x20.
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

Json StoryJson (const Story& s)
{
    Json entry = Json::object ();
    // No default is passed here, so every story member is always written.
    Put (entry, "index", s.index);
    Put (entry, "name", s.name);
    Put (entry, "level", s.level);
    return entry;
}

Json ParamJson (const ParamDef& d)
{
    Json entry = Json::object ();
    // For a text parameter the type is left out and the value is written as text with its value
    // list; any other type writes its number and leaves it out at 0.0.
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
    // Each value maps to its counts in one object member; the object is dropped when the map is
    // empty.
    for (const auto& [value, counts] : part.BodiesByValue ())
        byValue[value] = counts;
    Put (entry, "bodiesByValue", std::move (byValue), part.BodiesByValue ().empty ());
    Put (entry, "bodies", part.Bodies (), part.Bodies ().empty ());
    return entry;
}

Json ParamValuesJson (const ParamValues& values, const std::vector<std::string>& order)
{
    Json out = Json::object ();
    // Names in `order` go in first, in that order; the second loop then adds the remaining names,
    // skipping any already written.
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
    // Placements write their library part and parameter values (with no preferred order); other
    // types write their bodies instead.
    if (IsPlacement (e.type)) {
        Put (entry, "libPart", e.libInd);
        Put (entry, "params", ParamValuesJson (e.paramValues, {}), e.paramValues.empty ());
    }
    // Written only when false: `isDefault` is the flag itself, so true is the default. The same
    // holds for ownWorkspace and has3D.
    Put (entry, "shownLayer", e.shownLayer, e.shownLayer);
    Put (entry, "ownWorkspace", e.ownWorkspace, e.ownWorkspace);
    Put (entry, "moduleInstance", e.moduleInstance, e.moduleInstance == 0);
    if (e.type == PlacedModuleType) {
        Put (entry, "moduleKind", e.moduleKind, e.moduleKind == 0);
        Put (entry, "hotlink", e.hotlinkFlag, !e.hotlinkFlag);
        // The link word goes out only when the element has a link block, whatever its value.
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
    // Selections and blocks write every member, defaults included.
    return Json{{"kind", s.kind}, {"multiStory", s.multiStory}, {"elements", SelectionElementsJson (s)}};
}

Json BlockJson (const ModuleDataBlock& block)
{
    // Bytes are stored as hex text, two digits per byte.
    return Json{{"version", block.version}, {"platformSign", block.platformSign}, {"bytes", Hex (block.bytes)}};
}

std::string Inline (const Json& v)
{
    // Scalars and empty containers keep the plain dump; anything else goes on one line, so
    // {"a":[1,2]} gives `{ "a": [1, 2] }`, with nested values laid out the same way.
    if (!v.is_structured () || v.empty ())
        return v.dump ();
    std::string out = v.is_object () ? "{ " : "[";
    bool first = true;
    for (auto it = v.begin (); it != v.end (); ++it) {
        out += first ? "" : ", ";
        first = false;
        // Keys go through Json so they come out quoted and escaped.
        out += v.is_object () ? Json (it.key ()).dump () + ": " + Inline (it.value ()) : Inline (it.value ());
    }
    return out + (v.is_object () ? " }" : "]");
}

}   // namespace HostSim
