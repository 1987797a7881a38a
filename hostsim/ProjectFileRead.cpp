// The project file's reader over simdjson's DOM. Sections:
//   1. Paths, and how a found value is described in a message.
//   2. Objects: members by name, each once; members the host does not read checked as JSON.
//   3. Reading values: integers in range, texts of bounded length, polygon counts, hex bytes.
//   4. Reading the project: every member, its default and its checks, in a fixed order, so that
//      of several faults the message names the same one whatever the file's order.
//   5. Parsing, with integers beyond 64 bits read as doubles; the reader's entry points.
#include "ProjectFileRead.h"

#include "JsonValueText.h"
#include "ProjectFileFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace HostSim {

using simdjson::dom::element;
using simdjson::dom::element_type;
using Json = nlohmann::ordered_json;

// ---- 1. Paths and messages -----------------------------------------------------------------

std::string MemberPath (const std::string& parent, std::string_view name)
{
    // A name is plain when it is not empty, does not start with a digit and has only letters,
    // digits and underscores; a plain name is joined with a dot, any other as a quoted JSON string
    // in brackets, such as $.x["2nd"], with bad UTF-8 replaced.
    bool plain = !name.empty () && !std::isdigit (static_cast<unsigned char> (name[0]));
    for (char c : name)
        plain = plain && (std::isalnum (static_cast<unsigned char> (c)) || c == '_');
    return plain ? parent + "." + std::string (name)
                 : parent + "[" + Json (std::string (name)).dump (-1, ' ', false, Json::error_handler_t::replace) + "]";
}

// Items are counted from 0, as in $.stories[0].
std::string ItemPath (const std::string& parent, size_t item)
{
    return parent + "[" + std::to_string (item) + "]";
}

namespace {

// An array's or object's items (the caller knows its kind), held by value: the parser's answers
// are temporaries.
simdjson::dom::array ArrayOf (element v)
{
    // Throws JsonFault for a value that is not an array; callers check the kind first for a
    // message that names it.
    simdjson::dom::array a;
    if (v.get_array ().get (a) != simdjson::SUCCESS)
        throw JsonFault{};
    return a;
}

simdjson::dom::object ObjectOf (element v)
{
    simdjson::dom::object o;
    if (v.get_object ().get (o) != simdjson::SUCCESS)
        throw JsonFault{};
    return o;
}

// A place in the file, as a path: a whole path, or a member or item of another place. The text
// is joined only for a message, so reading a sound file builds no paths.
class Place {
public:
    // The implicit conversions let a path text be passed wherever a Place is expected.
    Place (const std::string& whole) : whole (whole) {}   // NOLINT: a path text is a place
    Place (const char* whole) : whole (whole) {}          // NOLINT
    // Only a pointer to the parent and a view of the member name are held, so both must outlive
    // this place.
    Place (const Place& parent, std::string_view member) : parent (&parent), whole (member) {}
    Place (const Place& parent, size_t item) : parent (&parent), item (item), isItem (true) {}

    // Joins the path from the root down on each call: an item 3 of "$.elements" and its member
    // "story" give "$.elements[3].story".
    std::string Text () const
    {
        if (parent == nullptr)
            return std::string (whole);
        return isItem ? ItemPath (parent->Text (), item) : MemberPath (parent->Text (), whole);
    }

private:
    const Place* parent = nullptr;
    std::string_view whole;
    size_t item = 0;
    bool isItem = false;
};

// Every message has the form "file: path: what".
[[noreturn]] void Fail (const std::string& file, const Place& path, const std::string& what)
{
    throw LoadError{file + ": " + path.Text () + ": " + what};
}
[[noreturn]] void Expected (const std::string& file, const Place& path, const std::string& expected, element found)
{
    Fail (file, path, "expected " + expected + ", found " + DescribeJsonValue (found));
}
[[noreturn]] void Missing (const std::string& file, const Place& path, const std::string& expected)
{
    Fail (file, path, "missing; expected " + expected);
}

// ---- 2. Objects --------------------------------------------------------------------------------

void CheckJson (element v, size_t level);

// Throws JsonFault when two of the keys are the same.
void CheckKeysOnce (std::vector<std::string_view>& keys)
{
    // Up to 16 keys are compared pairwise, at most 120 comparisons; more are sorted and neighbours
    // compared. Either way the caller's vector may be reordered.
    if (keys.size () <= 16) {
        for (size_t i = 1; i < keys.size (); ++i)
            for (size_t k = 0; k < i; ++k)
                if (keys[i] == keys[k])
                    throw JsonFault{};
        return;
    }
    std::sort (keys.begin (), keys.end ());
    if (std::adjacent_find (keys.begin (), keys.end ()) != keys.end ())
        throw JsonFault{};
}

// A value the host does not read: each member once in its object, nesting within bounds.
// `level` is the value's depth counting the root as 1.
void CheckJson (element v, size_t level)
{
    // Only arrays and objects can break these rules; scalars pass.
    if (v.type () == element_type::ARRAY) {
        // Depth over MaxNesting throws JsonFault, whose message is then found by
        // ProjectJsonMessage.
        if (level > MaxNesting)
            throw JsonFault{};
        for (element item : ArrayOf (v))
            CheckJson (item, level + 1);
    } else if (v.type () == element_type::OBJECT) {
        if (level > MaxNesting)
            throw JsonFault{};
        std::vector<std::string_view> keys;
        for (auto member : ObjectOf (v)) {
            keys.push_back (member.key);
            CheckJson (member.value, level + 1);
        }
        // The keys are checked after the members' values, so a deeper fault is found first.
        CheckKeysOnce (keys);
    }
}

// The members of one object that the host reads, by their place in `names`; the others are
// checked as JSON. Each member once (JsonFault otherwise).
template <size_t N> class Members {
public:
    // Each member's name is looked up among the N names; a known name seen twice throws JsonFault,
    // an unknown one is checked one level deeper and its name must be unique among the other
    // unknown ones.
    Members (element object, const char* const (&names)[N], size_t level)
    {
        std::vector<std::string_view> others;
        for (auto member : ObjectOf (object)) {
            size_t i = 0;
            while (i < N && member.key != names[i])
                ++i;
            if (i == N) {
                others.push_back (member.key);
                CheckJson (member.value, level + 1);
            } else if (has[i]) {
                throw JsonFault{};
            } else {
                has[i] = true;
                value[i] = member.value;
            }
        }
        CheckKeysOnce (others);
    }
    // Null for a member the object lacks.
    const element* operator[] (size_t i) const { return has[i] ? &value[i] : nullptr; }

private:
    element value[N];
    bool has[N] = {};
};

// An object whose member names are data (parameter values, bodies by value, blocks by add-on):
// its members in file order, each once.
std::vector<std::pair<std::string_view, element>> MembersInOrder (element object)
{
    // Members stay in file order; a name given twice throws JsonFault.
    std::vector<std::pair<std::string_view, element>> members;
    std::vector<std::string_view> keys;
    for (auto member : ObjectOf (object)) {
        members.emplace_back (member.key, member.value);
        keys.push_back (member.key);
    }
    CheckKeysOnce (keys);
    return members;
}

// ---- 3. Reading values -----------------------------------------------------------------------

constexpr Int64 Int16Min = -32768, Int16Max = 32767, Int32Min = -2147483648LL, Int32Max = 2147483647;
// Marks a text with no length bound; the zero-byte check below is skipped for such texts.
constexpr size_t AnyLength = static_cast<size_t> (-1) / 2;

bool IsObject (element v) { return v.type () == element_type::OBJECT; }
bool IsArray (element v) { return v.type () == element_type::ARRAY; }
bool IsInteger (element v) { return v.type () == element_type::INT64 || v.type () == element_type::UINT64; }

void ObjectAt (const std::string& f, element v, const Place& path, std::string_view what)
{
    if (!IsObject (v))
        Expected (f, path, std::string (what) + " (an object)", v);
}

void ArrayAt (const std::string& f, element v, const Place& path, std::string_view what)
{
    if (!IsArray (v))
        Expected (f, path, std::string (what), v);
}

Int64 IntegerAt (const std::string& f, element v, const Place& path, Int64 lo, Int64 hi, std::string_view what)
{
    auto expected = [&] {
        return std::string (what) + " (integer from " + std::to_string (lo) + " to " + std::to_string (hi) + ")";
    };
    // simdjson types an integer as UINT64 only when it exceeds the int64 range, so the value is
    // compared unsigned against the upper bound alone.
    if (v.type () == element_type::UINT64) {
        if (v.get_uint64 ().value_unsafe () > static_cast<UInt64> (hi))
            Expected (f, path, expected (), v);
        return static_cast<Int64> (v.get_uint64 ().value_unsafe ());
    }
    // A double such as 3.0 is refused here, not truncated.
    if (v.type () != element_type::INT64)
        Expected (f, path, expected (), v);
    const Int64 n = v.get_int64 ().value_unsafe ();
    if (n < lo || n > hi)
        Expected (f, path, expected (), v);
    return n;
}

bool BoolAt (const std::string& f, element v, const Place& path)
{
    if (v.type () != element_type::BOOL)
        Expected (f, path, "true or false", v);
    return v.get_bool ().value_unsafe ();
}

double NumberAt (const std::string& f, element v, const Place& path, std::string_view what)
{
    // Integers are converted to double; integers of more than 53 bits may round.
    switch (v.type ()) {
    case element_type::INT64:
        return static_cast<double> (v.get_int64 ().value_unsafe ());
    case element_type::UINT64:
        return static_cast<double> (v.get_uint64 ().value_unsafe ());
    case element_type::DOUBLE:
        return v.get_double ().value_unsafe ();
    default:
        // Expected never returns, so no value follows the switch.
        Expected (f, path, std::string (what) + " (a number)", v);
    }
}

// A text of at most `maxBytes` bytes (the host's records hold it with a zero terminator).
std::string_view TextAt (const std::string& f, element v, const Place& path, std::string_view what, size_t minBytes,
                         size_t maxBytes)
{
    auto expected = [&] {
        // A text that may be empty reads "at most N bytes", one that must not reads "1 to N
        // bytes".
        return std::string (what) + " (text of " + (minBytes > 0 ? "1 to " : "at most ") + std::to_string (maxBytes) +
               " bytes)";
    };
    if (v.type () != element_type::STRING)
        Expected (f, path, expected (), v);
    const std::string_view text = v.get_string ().value_unsafe ();
    // The bounds count bytes, not characters.
    if (text.size () < minBytes || text.size () > maxBytes)
        Expected (f, path, expected (), v);
    const size_t zero = text.find ('\0');
    if (maxBytes != AnyLength && zero != std::string_view::npos)   // the host's records end such texts at a zero byte
        Fail (f, path, "expected " + std::string (what) + " without a zero byte, found one at byte " +
                           std::to_string (zero + 1));
    return text;
}

template <class Counts> void CountsAt (const std::string& f, element v, const Place& path, Counts& counts)
{
    // Each count must lie from 0 to Int32Max, and a bad one is named by its item path.
    ArrayAt (f, v, path, "an array of polygon counts, one per body");
    size_t i = 0;
    for (element item : ArrayOf (v)) {
        counts.push_back (static_cast<Int32> (IntegerAt (f, item, Place (path, i), 0, Int32Max, "a body's polygon count")));
        ++i;
    }
}

std::vector<Int32> CountsAt (const std::string& f, element v, const Place& path)
{
    std::vector<Int32> counts;
    CountsAt (f, v, path, counts);
    return counts;
}

std::string BytesAt (const std::string& f, element v, const Place& path)
{
    const std::string expected = "hex text (pairs of digits 0-9, a-f)";
    if (v.type () != element_type::STRING)
        Expected (f, path, expected, v);
    const std::string_view hex = v.get_string ().value_unsafe ();
    // Digits of either case are accepted, though the message names lower case.
    auto digit = [] (char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    // A bad character is reported before an odd length: "0g" names "g" at character 2, while "abc"
    // names an odd number of digits (3).
    for (size_t i = 0; i < hex.size (); ++i)
        if (digit (hex[i]) < 0)
            Fail (f, path, "expected " + expected + ", found " +
                               Json (std::string (hex.substr (i, 1))).dump (-1, ' ', false, Json::error_handler_t::replace) +
                               " at character " + std::to_string (i + 1));
    if (hex.size () % 2 != 0)
        Fail (f, path, "expected " + expected + ", found an odd number of digits (" + std::to_string (hex.size ()) + ")");
    std::string bytes (hex.size () / 2, '\0');
    for (size_t i = 0; i < bytes.size (); ++i)
        bytes[i] = static_cast<char> (digit (hex[2 * i]) * 16 + digit (hex[2 * i + 1]));
    return bytes;
}

UInt32 VariationAt (const std::string& f, element v, const Place& path)
{
    const char* expected = "a four-character variation code such as \"SYST\", or its number";
    // A number from 0 to 2^32 - 1 is taken as it stands; a four-byte text is packed with its first
    // byte highest, so "ABCD" gives 0x41424344.
    if (IsInteger (v))
        return static_cast<UInt32> (IntegerAt (f, v, path, 0, 4294967295LL, "a variation number"));
    if (v.type () != element_type::STRING || v.get_string ().value_unsafe ().size () != 4)
        Expected (f, path, expected, v);
    const std::string_view s = v.get_string ().value_unsafe ();
    return (UInt32 (UInt8 (s[0])) << 24) | (UInt32 (UInt8 (s[1])) << 16) | (UInt32 (UInt8 (s[2])) << 8) |
           UInt32 (UInt8 (s[3]));
}

// ---- 4. Reading the project ------------------------------------------------------------------

const char* const RootNames[] = {"version",       "stories",         "skipNullFloor", "currentStory",
                                 "currentWindow", "currentDatabase", "libParts",      "elements",
                                 "selection",     "moduleData"};
// Follows RootNames position for position, so a member's enumerator indexes the root's
// Members<10>.
enum RootMember { Version, Stories, SkipNullFloor, CurrentStory, CurrentWindow, CurrentDatabase, LibParts,
                  ElementList, SelectionMember, ModuleData };

void ReadStories (const std::string& f, element v, Project& p)
{
    ArrayAt (f, v, "$.stories", "an array of stories");
    static const char* const names[] = {"index", "name", "level"};
    size_t i = 0;
    for (element item : ArrayOf (v)) {
        // Paths are plain texts here; each story is read at level 3 (root, array, item).
        const std::string path = ItemPath ("$.stories", i++);
        ObjectAt (f, item, path, "a story");
        const Members<3> s (item, names, 3);
        Story story;
        if (s[0] == nullptr)
            Missing (f, path + ".index", "the story's index");
        story.index = static_cast<Int16> (IntegerAt (f, *s[0], path + ".index", Int16Min, Int16Max, "a story index"));
        // Indices must rise strictly, which also refuses duplicates: 1, 3, 2 fails at the third
        // with "above 3".
        if (!p.stories.empty () && story.index <= p.stories.back ().index)
            Expected (f, path + ".index",
                      "a story index above " + std::to_string (p.stories.back ().index) +
                          " (stories in ascending order, each once)",
                      *s[0]);
        // The name and the level are optional and keep the Story defaults when absent.
        if (s[1] != nullptr)
            story.name = TextAt (f, *s[1], path + ".name", "the story's name", 0, AnyLength);
        if (s[2] != nullptr)
            story.level = NumberAt (f, *s[2], path + ".level", "the story's level");
        p.stories.push_back (story);
    }
}

void ReadCurrentStory (const std::string& f, const Members<10>& root, Project& p)
{
    if (const element* m = root[SkipNullFloor])
        p.skipNullFloor = BoolAt (f, *m, "$.skipNullFloor");
    if (const element* m = root[CurrentStory])
        p.currentStory = static_cast<Int16> (IntegerAt (f, *m, "$.currentStory", Int16Min, Int16Max, "a story index"));
    // With no stories any current story passes; otherwise it must match a story's index, and an
    // absent member is named as the default.
    bool known = p.stories.empty ();
    for (const Story& s : p.stories)
        known = known || s.index == p.currentStory;
    if (!known)
        Fail (f, "$.currentStory", "expected the index of one of the stories in $.stories, found " +
                                       std::to_string (p.currentStory) +
                                       (root[CurrentStory] != nullptr ? "" : " (the default)"));
}

void ReadDatabaseAt (const std::string& f, element v, Project& p)
{
    ObjectAt (f, v, "$.currentDatabase", "the current database");
    static const char* const names[] = {"type", "index"};
    const Members<2> db (v, names, 2);
    // Both members are optional and keep the model's defaults.
    if (const element* t = db[0])
        p.currentDatabase.typeID =
            static_cast<Int32> (IntegerAt (f, *t, "$.currentDatabase.type", Int32Min, Int32Max, "a database type"));
    if (const element* i = db[1])
        p.currentDatabase.index =
            static_cast<Int32> (IntegerAt (f, *i, "$.currentDatabase.index", Int32Min, Int32Max, "a database index"));
}

ParamDef ReadParam (const std::string& f, element v, const std::string& path)
{
    ObjectAt (f, v, path, "a parameter");
    static const char* const names[] = {"name", "type", "typeMod", "value", "values"};
    const Members<5> o (v, names, 5);
    ParamDef param;
    if (o[0] == nullptr)
        Missing (f, path + ".name", "the parameter's name");
    // The name is required and holds 1 to API_ParNameLength - 1 bytes.
    param.name = TextAt (f, *o[0], path + ".name", "a parameter name", 1, API_ParNameLength - 1);
    if (const element* m = o[1])
        param.type = static_cast<Int32> (IntegerAt (f, *m, path + ".type", Int32Min, Int32Max, "a parameter type code"));
    if (const element* m = o[2])
        param.typeMod = static_cast<Int16> (
            IntegerAt (f, *m, path + ".typeMod", Int16Min, Int16Max, "an array modifier (0 for a single value)"));
    // The type is read before the value because it decides how the value reads: as text for a text
    // parameter, as a number otherwise, including when the type is absent and its default applies.
    const bool text = param.type == API_ParTextType;
    if (const element* m = o[3]) {
        if (text)
            param.text = TextAt (f, *m, path + ".value", "the value of a text parameter", 0, API_ParValueLength - 1);
        else
            param.number = NumberAt (f, *m, path + ".value", "the value of a numeric parameter");
    }
    if (const element* m = o[4]) {
        // A value list is refused on a parameter that is not a text parameter.
        if (!text)
            Expected (f, path + ".values", "no value list (only text parameters, type 12, offer one)", *m);
        ArrayAt (f, *m, path + ".values", "an array of the value texts the parameter offers");
        size_t i = 0;
        for (element item : ArrayOf (*m))
            param.valueList.emplace_back (
                TextAt (f, item, ItemPath (path + ".values", i++), "a value text", 0, API_ParValueLength - 1));
    }
    return param;
}

void ReadLibParts (const std::string& f, element v, Project& p)
{
    ArrayAt (f, v, "$.libParts", "an array of library parts");
    static const char* const names[] = {"index", "guid", "name", "params", "detailParam", "bodiesByValue", "bodies"};
    std::map<std::string, std::string> guidPaths;
    size_t i = 0;
    for (element item : ArrayOf (v)) {
        const std::string path = ItemPath ("$.libParts", i++);
        ObjectAt (f, item, path, "a library part");
        // Each part is read at level 3: root, array, item.
        const Members<7> o (item, names, 3);
        LibPart part;
        if (const element* m = o[0])
            IntegerAt (f, *m, path + ".index", Int64 (i), Int64 (i), "the part's position in $.libParts");
        if (o[1] == nullptr)
            Missing (f, path + ".guid", "the part's unique-ID text");
        part.guid = TextAt (f, *o[1], path + ".guid", "the part's unique-ID text", 1, API_LibPartTextLength - 1);
        // The map keeps the first path for each unique-ID text, so a repeat names where it was
        // first seen.
        auto seen = guidPaths.emplace (part.guid, path);
        if (!seen.second)
            Fail (f, path + ".guid", "expected a unique-ID text of its own, found the one of " + seen.first->second);
        if (o[2] == nullptr)
            Missing (f, path + ".name", "the part's name");
        part.name = TextAt (f, *o[2], path + ".name", "the part's name", 0, API_LibPartTextLength - 1);
        if (const element* m = o[3]) {
            ArrayAt (f, *m, path + ".params", "an array of parameters");
            std::map<std::string, std::string> namePaths;
            size_t k = 0;
            for (element param : ArrayOf (*m)) {
                const std::string paramPath = ItemPath (path + ".params", k++);
                // Each parameter is read and kept, then its name is checked against the earlier
                // ones in this part.
                part.EditParams ().push_back (ReadParam (f, param, paramPath));
                auto same = namePaths.emplace (part.Params ().back ().name, paramPath);
                if (!same.second)
                    Fail (f, paramPath + ".name",
                          "expected a parameter name of its own, found the one of " + same.first->second);
            }
        }
        if (const element* m = o[4]) {
            part.SetDetailParam (
                std::string (TextAt (f, *m, path + ".detailParam", "a parameter name", 0, API_ParNameLength - 1)));
            // An empty detailParam always passes; otherwise it must name a text parameter of this
            // part, which is read already since params comes before it here.
            bool found = part.DetailParam ().empty ();
            for (const ParamDef& param : part.Params ())
                found = found || (param.name == part.DetailParam () && param.type == API_ParTextType);
            if (!found)
                Expected (f, path + ".detailParam", "the name of one of this part's text parameters", *m);
        }
        if (const element* m = o[5]) {
            ObjectAt (f, *m, path + ".bodiesByValue", "polygon counts by detail value text");
            // The keys are data, detail value texts each mapped to their polygon counts; a key
            // given twice throws JsonFault.
            for (const auto& [key, counts] : MembersInOrder (*m))
                part.EditBodiesByValue ()[std::string (key)] =
                    CountsAt (f, counts, MemberPath (path + ".bodiesByValue", key));
        }
        if (const element* m = o[6])
            part.EditBodies () = CountsAt (f, *m, path + ".bodies");
        p.AddLibPart (std::move (part));
    }
}

const char* const ElementNames[] = {"type",     "index",          "story",        "variation",  "libPart",
                                    "params",   "shownLayer",     "ownWorkspace", "moduleInstance",
                                    "moduleKind", "hotlink",      "linkWord",     "has3D",      "bodies"};
enum ElementMember { EType, EIndex, EStory, EVariation, ELibPart, EParams, EShownLayer, EOwnWorkspace,
                     EModuleInstance, EModuleKind, EHotlink, ELinkWord, EHas3D, EBodies };

// Checks made once every element is known.
struct Reference {
    // The path is kept as text, since the Place it came from lives only while its element is read.
    std::string path;
    Int32 moduleIndex;
};

// An element; `p` gives the stories and parts it must refer to, or is null for an element read
// on its own.
Element ReadElement (const std::string& f, element v, const Place& path, const Project* p, std::vector<Reference>* refs)
{
    ObjectAt (f, v, path, "an element");
    const Members<14> o (v, ElementNames, 3);
    Element e;
    if (o[EType] == nullptr)
        Missing (f, Place (path, "type"), "the element's type");
    // The type must lie from 1 to 32 and the index from 1 to MaxElementIndex.
    e.type = static_cast<API_ElemTypeID> (IntegerAt (f, *o[EType], Place (path, "type"), 1, 32, "an element type"));
    if (o[EIndex] == nullptr)
        Missing (f, Place (path, "index"), "the element's index within its type");
    e.index =
        static_cast<Int32> (IntegerAt (f, *o[EIndex], Place (path, "index"), 1, MaxElementIndex, "an element index"));
    const element* story = o[EStory];
    if (story != nullptr)
        e.story = static_cast<Int16> (IntegerAt (f, *story, Place (path, "story"), Int16Min, Int16Max, "a story index"));
    // Read alone or with no stories, any story passes; otherwise an absent story fails too, as the
    // default is not listed.
    bool knownStory = p == nullptr || p->stories.empty ();
    for (size_t s = 0; !knownStory && s < p->stories.size (); ++s)
        knownStory = p->stories[s].index == e.story;
    if (!knownStory && story != nullptr)
        Expected (f, Place (path, "story"), "the index of one of the stories in $.stories", *story);
    if (!knownStory)
        Missing (f, Place (path, "story"), "the element's story (the default, 0, is not in $.stories)");
    if (const element* m = o[EVariation])
        e.variation = VariationAt (f, *m, Place (path, "variation"));

    const element* libPart = o[ELibPart];
    if (IsPlacement (e.type)) {
        if (libPart == nullptr)
            Missing (f, Place (path, "libPart"), "the index of the placement's library part");
        // Read alone, any index up to Int32Max passes; with no parts the range would be 1 to 0, so
        // an empty $.libParts gets its own message.
        const Int64 count = p == nullptr ? Int32Max : static_cast<Int64> (p->libParts.size ());
        if (count == 0)
            Expected (f, Place (path, "libPart"), "a library part index, but $.libParts is empty", *libPart);
        e.libInd = static_cast<Int32> (IntegerAt (f, *libPart, Place (path, "libPart"), 1, count,
                                                  "the index of one of the parts in $.libParts"));
        if (const element* m = o[EParams]) {
            const Place paramsPath (path, "params");
            ObjectAt (f, *m, paramsPath, "the placement's own parameter values by name");
            // libInd is 1-based and was range-checked above, so the part it names exists.
            const LibPart* part = p == nullptr ? nullptr : &p->libParts[static_cast<size_t> (e.libInd - 1)];
            for (const auto& [key, value] : MembersInOrder (*m)) {
                const Place valuePath (paramsPath, key);
                // Each key must name a text parameter of the placement's part; read alone, any
                // name passes.
                bool found = part == nullptr;
                for (size_t k = 0; !found && k < part->Params ().size (); ++k)
                    found = part->Params ()[k].name == key && part->Params ()[k].type == API_ParTextType;
                if (!found)
                    Fail (f, valuePath, "expected the name of a text parameter of library part " +
                                            std::to_string (part->index) + " (" +
                                            Json (part->name).dump (-1, ' ', false, Json::error_handler_t::replace) +
                                            "), found no such parameter");
                e.paramValues[std::string (key)] =
                    std::string (TextAt (f, value, valuePath, "a value text", 0, API_ParValueLength - 1));
            }
        }
    } else {
        if (libPart != nullptr)
            Expected (f, Place (path, "libPart"), "no library part (only types 4 to 7 place one)", *libPart);
        if (const element* m = o[EParams])
            Expected (f, Place (path, "params"), "no parameter values (only types 4 to 7 have them)", *m);
    }
    if (const element* m = o[EShownLayer])
        e.shownLayer = BoolAt (f, *m, Place (path, "shownLayer"));
    if (const element* m = o[EOwnWorkspace])
        e.ownWorkspace = BoolAt (f, *m, Place (path, "ownWorkspace"));
    if (const element* m = o[EModuleInstance]) {
        e.moduleInstance = static_cast<Int32> (IntegerAt (f, *m, Place (path, "moduleInstance"), 0, MaxElementIndex,
                                                          "the index of a placed module (type 28)"));
        // 0 means no module and is not checked; others are checked once every element is in the
        // model, as the module may come later in the file.
        if (e.moduleInstance != 0 && refs != nullptr)
            refs->push_back ({Place (path, "moduleInstance").Text (), e.moduleInstance});
    }
    // moduleKind, hotlink and linkWord are refused on anything but a placed module.
    if (e.type != PlacedModuleType) {
        for (int member : {EModuleKind, EHotlink, ELinkWord})
            if (const element* m = o[static_cast<size_t> (member)])
                Expected (f, Place (path, ElementNames[member]), "nothing here (only placed modules, type 28, have it)",
                          *m);
    } else {
        if (const element* m = o[EModuleKind])
            e.moduleKind = static_cast<Int32> (IntegerAt (f, *m, Place (path, "moduleKind"), Int32Min, Int32Max,
                                                          "a module kind (1 for a hotlinked module)"));
        if (const element* m = o[EHotlink])
            e.hotlinkFlag = BoolAt (f, *m, Place (path, "hotlink"));
        if (const element* m = o[ELinkWord]) {
            e.linkWord =
                static_cast<Int32> (IntegerAt (f, *m, Place (path, "linkWord"), Int32Min, Int32Max, "a link word"));
            // Whether the link word was given is kept apart from its value.
            e.hasLinkBlock = true;
        }
    }
    if (const element* m = o[EHas3D])
        e.has3D = BoolAt (f, *m, Place (path, "has3D"));
    if (const element* m = o[EBodies]) {
        // Placements take their bodies from their part, so bodies here are refused.
        if (IsPlacement (e.type))
            Expected (f, Place (path, "bodies"), "no bodies (placements take theirs from their library part)", *m);
        CountsAt (f, *m, Place (path, "bodies"), e.bodies);
    }
    return e;
}

void ReadElements (const std::string& f, element v, Project& p)
{
    ArrayAt (f, v, "$.elements", "an array of elements");
    const Place elements ("$.elements");
    std::vector<Reference> refs;
    size_t i = 0;
    for (element item : ArrayOf (v)) {
        const Place path (elements, i);
        Element e = ReadElement (f, item, path, &p, &refs);
        // The model holds only earlier elements, so the second of two equal ones fails. The array
        // is then scanned again from the start for the first; items before this one passed
        // ReadElement, so their type and index are present and in range, and the empty paths are
        // never shown.
        if (p.FindElement (e.type, e.index) != nullptr) {   // only elements read before are in the model
            size_t first = 0;
            for (element before : ArrayOf (v)) {
                const Members<14> o (before, ElementNames, 3);
                if (IntegerAt (f, *o[EType], "", 1, 32, "") == e.type &&
                    IntegerAt (f, *o[EIndex], "", 1, MaxElementIndex, "") == e.index)
                    break;
                ++first;
            }
            Fail (f, path, "expected each element once, found type " + std::to_string (e.type) + " index " +
                               std::to_string (e.index) + " again (first at " + ItemPath ("$.elements", first) + ")");
        }
        p.AddElement (std::move (e));
        ++i;
    }
    // Module references are checked once all elements are in the model.
    for (const Reference& ref : refs)
        if (p.FindElement (PlacedModuleType, ref.moduleIndex) == nullptr)
            Fail (f, ref.path, "expected the index of a placed module (type 28) in $.elements, found " +
                                   std::to_string (ref.moduleIndex) + ", which is none");
}

void ReadSelection (const std::string& f, element v, Project& p, bool checkElements)
{
    ObjectAt (f, v, "$.selection", "the selection");
    static const char* const names[] = {"kind", "multiStory", "elements"};
    // The selection object is read at level 2.
    const Members<3> o (v, names, 2);
    if (const element* m = o[0])
        p.selection.kind = static_cast<Int32> (IntegerAt (
            f, *m, "$.selection.kind", 0, Int32Max, "a selection kind (0 nothing, 1 elements, 2 and above a marquee)"));
    if (const element* m = o[1])
        p.selection.multiStory = BoolAt (f, *m, "$.selection.multiStory");
    const element* list = o[2];
    if (list == nullptr)
        return;
    ArrayAt (f, *list, "$.selection.elements", "an array of selected elements");
    size_t count = 0;
    // The items are counted first, so a nonempty list under kind 0 is reported before any item is
    // read.
    for (element item : ArrayOf (*list)) {
        (void) item;
        ++count;
    }
    if (p.selection.kind == 0 && count != 0)
        Fail (f, "$.selection.elements",
              "expected no elements while $.selection.kind is 0 (nothing selected), found " + std::to_string (count));
    static const char* const itemNames[] = {"type", "index"};
    size_t i = 0;
    for (element selected : ArrayOf (*list)) {
        const std::string path = ItemPath ("$.selection.elements", i++);
        ObjectAt (f, selected, path, "a selected element {\"type\", \"index\"}");
        // Each selected item is at level 4: root, selection, array, item.
        const Members<2> item (selected, itemNames, 4);
        if (item[0] == nullptr)
            Missing (f, path + ".type", "the selected element's type");
        if (item[1] == nullptr)
            Missing (f, path + ".index", "the selected element's index");
        const auto t = static_cast<API_ElemTypeID> (IntegerAt (f, *item[0], path + ".type", 1, 32, "an element type"));
        const auto n =
            static_cast<Int32> (IntegerAt (f, *item[1], path + ".index", 1, MaxElementIndex, "an element index"));
        // Read alone (checkElements false), a selected element need not exist.
        if (checkElements && p.FindElement (t, n) == nullptr)
            Fail (f, path, "expected an element of $.elements, found type " + std::to_string (t) + " index " +
                               std::to_string (n) + ", which is none");
        // Selected elements are kept in file order.
        p.selection.elements.emplace_back (t, n);
    }
}

void ReadModuleData (const std::string& f, element v, Project& p)
{
    ObjectAt (f, v, "$.moduleData", "module data blocks by add-on name");
    static const char* const names[] = {"version", "platformSign", "bytes"};
    for (const auto& [key, value] : MembersInOrder (v)) {
        const std::string path = MemberPath ("$.moduleData", key);
        // An empty add-on name is refused; its path reads $.moduleData[""].
        if (key.empty ())
            Fail (f, path, "expected an add-on name, found an empty one");
        ObjectAt (f, value, path, "a module data block");
        const Members<3> o (value, names, 3);
        ModuleDataBlock block;
        if (o[0] == nullptr)
            Missing (f, path + ".version", "the block's data version");
        // The version and the bytes are required; platformSign is optional, from 0 to 65535.
        block.version = static_cast<Int32> (IntegerAt (f, *o[0], path + ".version", Int32Min, Int32Max, "a data version"));
        if (const element* m = o[1])
            block.platformSign = static_cast<UInt16> (IntegerAt (f, *m, path + ".platformSign", 0, 65535, "a platform sign"));
        if (o[2] == nullptr)
            Missing (f, path + ".bytes", "the block's bytes as hex text");
        block.bytes = BytesAt (f, *o[2], path + ".bytes");
        // Keys are unique already, so no block is replaced here.
        p.moduleData[std::string (key)] = std::move (block);
    }
}

}   // namespace

// ---- 5. Parsing --------------------------------------------------------------------------------

namespace {

// Where the number token starting at `at` ends.
size_t NumberEnd (std::string_view text, size_t at)
{
    // Takes signs, digits, dots and exponent letters, so "-1.5e3" is one token.
    while (at < text.size () && (std::isdigit (static_cast<unsigned char> (text[at])) || text[at] == '-' ||
                                 text[at] == '+' || text[at] == '.' || text[at] == 'e' || text[at] == 'E'))
        ++at;
    return at;
}

// Whether an integer token (no fraction, no exponent) lies beyond what 64 bits hold.
bool BeyondInt64 (std::string_view token)
{
    const bool negative = !token.empty () && token[0] == '-';
    const std::string_view digits = token.substr (negative ? 1 : 0);
    // Compared as text: more digits than the limit is beyond, and at equal length digit order is
    // numeric order, so "-9223372036854775809" is beyond and "18446744073709551615" is not.
    const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
    return digits.size () > limit.size () || (digits.size () == limit.size () && digits > limit);
}

// `text` with every integer beyond 64 bits outside texts given a fraction (".0"); empty when there
// is none. The text is sound JSON in every other way by then, so strings end at an unescaped quote.
std::string WidenLargeIntegers (std::string_view text)
{
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < text.size ();) {
        const char c = text[i];
        // Texts are skipped whole, so digits inside a string are never touched.
        if (c == '"') {
            for (++i; i < text.size () && text[i] != '"'; ++i)
                i += text[i] == '\\' ? 1 : 0;
            ++i;
        } else if (c == '-' || std::isdigit (static_cast<unsigned char> (c))) {
            const size_t end = NumberEnd (text, i);
            const std::string_view token = text.substr (i, end - i);
            // Only plain integers are widened; "1e30" or "1.5" are doubles already.
            if (token.find_first_of (".eE") == std::string_view::npos && BeyondInt64 (token)) {
                out.append (text.substr (copied, end - copied));
                out += ".0";
                copied = end;
            }
            i = end;
        } else {
            ++i;
        }
    }
    // A widened token never ends at 0, so copied still 0 means nothing was widened, and the empty
    // result tells the caller so.
    if (copied == 0)
        return {};
    out.append (text.substr (copied));
    return out;
}

}   // namespace

simdjson::error_code ProjectDom::Parse (const char* data, size_t size, element* root)
{
    // false tells simdjson the buffer already has its padding, so the text is not copied.
    simdjson::error_code error = parser.parse (data, size, false).get (*root);
    // Only a number error gets a second try; with no integer to widen, the first error stands.
    if (error != simdjson::NUMBER_ERROR)
        return error;
    const std::string wide = WidenLargeIntegers ({data, size});
    if (wide.empty ())
        return error;
    // The widened text is kept in the member because the returned root points into it until the
    // next parse.
    widened.assign (wide);
    return parser.parse (widened.data (), widened.size (), false).get (*root);
}

Project ProjectReader::ReadProject (element root) const
{
    const std::string& f = file;
    ObjectAt (f, root, "$", "a project");
    // The format is looked at before Members, so a census export or comparison gets its own
    // message instead of a member fault.
    element format;   // the add-on's census export and a comparison are JSON with a version 1 too: not a project
    if (root.get_object ().value_unsafe ().at_key ("format").get (format) == simdjson::SUCCESS && format.is_string ()) {
        if (format.get_string ().value_unsafe () == "tessera-census")
            throw LoadError{f + ": $.format: \"tessera-census\" marks a census export (written by Export Census), not "
                                "a project file; open the project file the census was made from"};
        if (format.get_string ().value_unsafe () == "tessera-compare")
            throw LoadError{f + ": $.format: \"tessera-compare\" marks a comparison of two censuses (written by "
                                "tessera-compare), not a project file; open the project file itself"};
    }
    // The root is level 1.
    const Members<10> o (root, RootNames, 1);
    const element* version = o[Version];
    if (version == nullptr)
        Missing (f, "$.version", "the project file version " + std::to_string (ProjectFileVersion));
    // The version must be an integer equal to ProjectFileVersion; 1.0 is a double and is refused.
    if (!IsInteger (*version) || (version->type () == element_type::INT64
                                      ? version->get_int64 ().value_unsafe () != ProjectFileVersion
                                      : version->get_uint64 ().value_unsafe () != UInt64 (ProjectFileVersion)))
        Expected (f, "$.version", "the project file version " + std::to_string (ProjectFileVersion), *version);
    Project p;
    element imported;   // the importer's notes: the model came from an IFC file
    // ifcImport is not among RootNames, so Members has already checked it as other JSON; here only
    // its presence as an object is noted.
    p.ifcImported = root.get_object ().value_unsafe ().at_key ("ifcImport").get (imported) == simdjson::SUCCESS &&
                    imported.is_object ();
    // The order matters: stories before currentStory and elements, libParts before elements,
    // elements before the selection that refers to them.
    if (const element* m = o[Stories])
        ReadStories (f, *m, p);
    // Called even when both members are absent, so the default current story is checked against
    // the stories.
    ReadCurrentStory (f, o, p);
    if (const element* m = o[CurrentWindow])
        p.currentWindow = static_cast<Int32> (IntegerAt (f, *m, "$.currentWindow", Int32Min, Int32Max, "a window type"));
    if (const element* m = o[CurrentDatabase])
        ReadDatabaseAt (f, *m, p);
    if (const element* m = o[LibParts])
        ReadLibParts (f, *m, p);
    if (const element* m = o[ElementList])
        ReadElements (f, *m, p);
    if (const element* m = o[SelectionMember])
        ReadSelection (f, *m, p, true);
    if (const element* m = o[ModuleData])
        ReadModuleData (f, *m, p);
    return p;
}

void ProjectReader::ReadStoryList (element v, Project& p) const { ReadStories (file, v, p); }
void ProjectReader::ReadLibPartList (element v, Project& p) const { ReadLibParts (file, v, p); }
// A selection read alone skips the check that its elements exist.
void ProjectReader::ReadSelectionObject (element v, Project& p) const { ReadSelection (file, v, p, false); }
void ProjectReader::ReadModuleDataObject (element v, Project& p) const { ReadModuleData (file, v, p); }
void ProjectReader::ReadDatabase (element v, Project& p) const { ReadDatabaseAt (file, v, p); }

Element ProjectReader::ReadElementAlone (element v) const
{
    // Without a project no story, part or module reference is checked, and messages name
    // $.elements[].
    return ReadElement (file, v, "$.elements[]", nullptr, nullptr);
}

}   // namespace HostSim
