// The messages for project files that break a JSON rule, word for word as the format page shows
// them: where the text stops being JSON (nlohmann-json's parser, whose wording the messages keep),
// the first value nested too deep, the first member named twice in one object, and a number no
// double holds. Only a refused file comes here, so speed does not matter.
#include "ProjectFileRead.h"

#include <nlohmann/json.hpp>

#include <set>

namespace HostSim {

namespace {

using Json = nlohmann::ordered_json;

// Follows the parser's events without building the document: the path of the value being read
// (the member names and item counts of the open objects and arrays), the first member that
// appears twice in one object and the first value nested too deep.
class JsonChecks {
public:
    std::string duplicatePath;
    std::string tooDeepPath;

    bool null () { return Value (); }
    bool boolean (bool) { return Value (); }
    bool number_integer (Json::number_integer_t) { return Value (); }
    bool number_unsigned (Json::number_unsigned_t) { return Value (); }
    bool number_float (Json::number_float_t, const std::string&) { return Value (); }
    bool string (std::string&) { return Value (); }
    bool binary (Json::binary_t&) { return Value (); }
    bool start_object (size_t) { return Open (true); }
    bool start_array (size_t) { return Open (false); }
    bool key (std::string& k)
    {
        Frame& f = frames.back ();
        const bool fresh = f.keys.insert (k).second;
        if (!fresh && duplicatePath.empty () && tooDeepPath.empty ())
            duplicatePath = MemberPath (PathOf (frames.size () - 1), k);
        f.key = k;
        return true;
    }
    bool end_object () { return Close (); }
    bool end_array () { return Close (); }
    template <class Exception> bool parse_error (size_t, const std::string&, const Exception& e) { throw e; }

    // The path of the value the parser is reading now.
    std::string ValuePath () const
    {
        if (frames.empty ())
            return "$";
        const Frame& f = frames.back ();
        const std::string path = PathOf (frames.size () - 1);
        return f.object ? MemberPath (path, f.key) : ItemPath (path, f.items);
    }

private:
    struct Frame {
        bool object;
        std::set<std::string> keys;   // an object's members so far
        std::string key;              // the member being read
        size_t items = 0;             // an array's items so far
    };
    std::vector<Frame> frames;

    bool Value ()
    {
        if (!frames.empty () && !frames.back ().object)
            ++frames.back ().items;
        return true;
    }
    bool Open (bool object)
    {
        if (frames.size () >= MaxNesting && tooDeepPath.empty ())
            tooDeepPath = ValuePath ();
        frames.push_back ({object, {}, {}, 0});
        return true;
    }
    bool Close ()
    {
        frames.pop_back ();
        return Value ();
    }
    // The path of the open value frames[depth], from the members and items leading to it.
    std::string PathOf (size_t depth) const
    {
        std::string path = "$";
        for (size_t i = 0; i < depth; ++i) {
            const Frame& f = frames[i];
            path = f.object ? MemberPath (path, f.key) : ItemPath (path, f.items);
        }
        return path;
    }
};

}   // namespace

std::string ProjectJsonMessage (const std::string& path, std::string_view text)
{
    JsonChecks checks;
    bool overflow = false;
    try {
        Json::sax_parse (text.begin (), text.end (), &checks);
    } catch (const Json::parse_error& e) {
        const std::string what = e.what ();
        const size_t at = what.find ("parse error ");
        return path + ": not JSON: " + (at == std::string::npos ? what : what.substr (at + 12));
    } catch (const Json::out_of_range&) {   // a number no double holds, such as 1e400
        overflow = true;
    }
    if (!checks.tooDeepPath.empty ())
        return path + ": " + checks.tooDeepPath + ": expected at most " + std::to_string (MaxNesting) +
               " levels of objects and arrays within each other, found more";
    if (!checks.duplicatePath.empty ())
        return path + ": " + checks.duplicatePath + ": expected each member once in its object, found it twice";
    if (overflow)
        return path + ": " + checks.ValuePath () + ": expected a number within the range of a double, found one beyond it";
    return {};
}

}   // namespace HostSim
