// The census export's values as the host program reads them.
#include "ExportJson.h"

#include "JsonValueText.h"

namespace HostSim {

void ExportValue::Expected (const std::string& what) const
{
    // Expected always throws, so the checks that call it never go on to use the value that failed.
    throw ExportFault{path + ": expected " + what + ", found " + DescribeJsonValue (value)};
}

bool ExportValue::Has (const char* name) const
{
    simdjson::dom::element member;
    // value_unsafe is reached only once is_object is true, and get fails for an absent name, so
    // Has is false both for non-objects and for missing members.
    return value.is_object () && value.get_object ().value_unsafe ()[name].get (member) == simdjson::SUCCESS;
}

ExportValue ExportValue::operator[] (const char* name) const
{
    simdjson::dom::object object;
    if (value.get_object ().get (object) != simdjson::SUCCESS)
        Expected (std::string ("an object with ") + name);
    simdjson::dom::element member;
    if (object[name].get (member) != simdjson::SUCCESS)
        throw ExportFault{path + ": expected a member " + name + ", found none"};
    // Each member lengthens the path, so a nested failure names a path such as
    // "$.plan.steps[0].to.name".
    return {member, path + "." + name};
}

std::vector<ExportValue> ExportValue::Items () const
{
    simdjson::dom::array array;
    if (value.get_array ().get (array) != simdjson::SUCCESS)
        Expected ("an array");
    std::vector<ExportValue> items;
    for (simdjson::dom::element item : array)
        items.emplace_back (item, path + "[" + std::to_string (items.size ()) + "]");
    return items;
}

std::string ExportValue::Text () const
{
    std::string_view text;
    if (value.get_string ().get (text) != simdjson::SUCCESS)
        Expected ("text");
    return std::string (text);
}

double ExportValue::Number () const
{
    double number = 0.0;
    if (value.get_double ().get (number) != simdjson::SUCCESS)
        Expected ("a number");
    return number;
}

Int64 ExportValue::Integer () const
{
    int64_t number = 0;
    // get_int64 fails for a fraction or a value outside Int64, so such values throw here instead
    // of being truncated.
    if (value.get_int64 ().get (number) != simdjson::SUCCESS)
        Expected ("a whole number");
    return number;
}

bool ExportValue::Flag () const
{
    bool flag = false;
    if (value.get_bool ().get (flag) != simdjson::SUCCESS)
        Expected ("true or false");
    return flag;
}

bool ExportValue::FlagOr (const char* name, bool otherwise) const
{
    // A member that is present but of the wrong kind still throws; only a missing member falls
    // back to otherwise.
    return Has (name) ? (*this)[name].Flag () : otherwise;
}

std::string ExportValue::TextOr (const char* name, const std::string& otherwise) const
{
    return Has (name) ? (*this)[name].Text () : otherwise;
}

bool ExportDocument::Parse (std::string_view text)
{
    // The final true lets simdjson copy the text into its own padded buffer, so the caller's text
    // need not outlive this call.
    return parser.parse (text.data (), text.size (), true).get (root) == simdjson::SUCCESS;
}

}   // namespace HostSim
