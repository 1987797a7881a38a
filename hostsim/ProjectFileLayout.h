// The loaded text of a project file as the saver sees it: where the members and items of an object
// or array lie (their spans, from the brackets), and a piece of it parsed again with the project
// file's parser. Internal to the saver (ProjectFileWrite.cpp and the files it calls).
//
// The scan is the saver's own, not the JSON parser's, because it is what keeps a saved file byte for
// byte: it tells where each value lies in the text, which a parsed value does not. The text is
// sound JSON (the reader took it whole), so a value ends where its brackets close, a text at its
// first unescaped quote, anything else at the next delimiter; the text must be a
// ProjectText's, whose padding the parser may read. Failures: Parse throws JsonFault when a piece
// no longer reads. Owns its parser's buffers; the text is the caller's.
#pragma once

#include "ProjectFileRead.h"

#include <simdjson.h>

#include <string>
#include <string_view>
#include <vector>

namespace HostSim {

struct Span {
    size_t begin, end;   // an item, or a member from its name's opening quote to its value's end
    size_t value;        // where its value starts
};

struct Layout {
    size_t open = 0, close = 0;   // the brackets
    std::vector<Span> items;
    std::vector<std::string> keys;   // an object's member names, as texts (escapes read)
};

// The first position from `i` on that is not JSON white space.
size_t SkipSpace (std::string_view t, size_t i);

class LoadedText {
public:
    explicit LoadedText (std::string_view text) : t (text) {}

    std::string_view Text () const { return t; }

    // The members or items of the object or array whose opening bracket is at `open`.
    Layout Scan (size_t open);

    // The value of the piece [begin, end), parsed; valid until the next parse.
    simdjson::dom::element Parse (size_t begin, size_t end);
    simdjson::dom::element ParseValue (const Span& s) { return Parse (s.value, s.end); }

private:
    std::string KeyText (size_t begin, size_t end);

    std::string_view t;
    ProjectDom dom;
};

}   // namespace HostSim
