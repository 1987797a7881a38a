// The add-on's census export (docs/export-format.md) as the host program reads it for the parts
// summary and for the plan it applies: the document parsed with simdjson, and its values reached
// by member name and item with the kind each must have.
//
// Failures: Parse answers false for a text that is not JSON. A member that is missing or a value
// of another kind throws ExportFault naming its JSON path, what was expected and what was found
// ("$.parts[2].name: expected text, found number 3"). Values borrow the document's parse: they are
// valid while it lives and is not parsed again.
#pragma once

#include "gs/GSTypes.h"

#include <simdjson.h>

#include <string>
#include <string_view>
#include <vector>

namespace HostSim {

struct ExportFault {
    std::string message;
};

class ExportValue {
public:
    ExportValue (simdjson::dom::element value, std::string path) : value (value), path (std::move (path)) {}

    bool IsText () const { return value.is_string (); }
    bool IsObject () const { return value.is_object (); }
    bool IsArray () const { return value.is_array (); }
    bool Has (const char* name) const;   // an object with that member

    ExportValue operator[] (const char* name) const;   // the member of an object
    std::vector<ExportValue> Items () const;           // the items of an array

    std::string Text () const;
    double Number () const;
    Int64 Integer () const;
    bool Flag () const;
    // An optional member: its value when present (of the kind expected), else `otherwise`.
    bool FlagOr (const char* name, bool otherwise) const;
    std::string TextOr (const char* name, const std::string& otherwise) const;

private:
    [[noreturn]] void Expected (const std::string& what) const;

    simdjson::dom::element value;
    std::string path;
};

class ExportDocument {
public:
    bool Parse (std::string_view text);
    ExportValue Root () const { return {root, "$"}; }

private:
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};

}   // namespace HostSim
