// The project file's one reader: JSON text to the model, every member checked, over simdjson's
// DOM (public API). Internal to the project file (ProjectFile.cpp loads with it; the saver,
// ProjectFileChanges.cpp, reads the loaded text's pieces with it to see what changed).
//
// Failures: the Read* functions throw LoadError with the message (file, JSON path, what was
// expected) or JsonFault when the document breaks a JSON rule the parser lets through (a member
// twice in one object, nesting too deep); ProjectJsonMessage then gives that message. Nothing is
// kept between calls but the parser's buffers. Host main thread only.
#pragma once

#include "Project.h"

#include <simdjson.h>

#include <string>
#include <string_view>
#include <vector>

namespace HostSim {

struct LoadError {
    std::string message;
};
struct JsonFault {};

constexpr size_t MaxNesting = 64;   // objects and arrays within each other; the host's own need 5

// Paths in messages: `parent.name`, or `parent["other name"]` for a name that is not a plain word.
std::string MemberPath (const std::string& parent, std::string_view name);
std::string ItemPath (const std::string& parent, size_t item);

// The message for a text that breaks a JSON rule ("PATH: not JSON: ...", "PATH: $.a.b: expected
// each member once ..."), or an empty text when it keeps them all. Slow: for messages only.
std::string ProjectJsonMessage (const std::string& path, std::string_view text);

// Parses a piece of a ProjectText (the padding after it readable). Integers beyond 64 bits, which
// JSON allows and the parser refuses, are read as the doubles they round to.
class ProjectDom {
public:
    simdjson::error_code Parse (const char* data, size_t size, simdjson::dom::element* root);

private:
    simdjson::dom::parser parser;
    ProjectText widened;   // the text with such integers given a fraction, when there are any
};

class ProjectReader {
public:
    explicit ProjectReader (std::string file) : file (std::move (file)) {}
    const std::string& File () const { return file; }

    // The whole project: every section in order, every cross-reference checked.
    Project ReadProject (simdjson::dom::element root) const;

    // Pieces, for the saver: a section's value as ReadProject reads it, into `p`.
    void ReadStoryList (simdjson::dom::element v, Project& p) const;
    void ReadLibPartList (simdjson::dom::element v, Project& p) const;
    void ReadSelectionObject (simdjson::dom::element v, Project& p) const;
    void ReadModuleDataObject (simdjson::dom::element v, Project& p) const;
    void ReadDatabase (simdjson::dom::element v, Project& p) const;
    // One element on its own: its own members only (no story, part or module is looked up).
    Element ReadElementAlone (simdjson::dom::element v) const;

private:
    std::string file;
};

}   // namespace HostSim
