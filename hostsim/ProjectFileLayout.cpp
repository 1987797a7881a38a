// Where the members and items of the loaded text's objects and arrays lie.
#include "ProjectFileLayout.h"

#include <algorithm>

namespace HostSim {

namespace {

bool IsSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t StringEnd (std::string_view t, size_t i)   // from its opening quote
{
    // A backslash skips the character after it, so an escaped quote does not end the text.
    for (++i; i < t.size () && t[i] != '"'; ++i)
        i += t[i] == '\\' ? 1 : 0;
    // One past the closing quote, held to the text's end for a text that never closes.
    return std::min (i + 1, t.size ());
}

size_t ValueEnd (std::string_view t, size_t i)
{
    if (i >= t.size ())
        return i;
    if (t[i] == '"')
        return StringEnd (t, i);
    // Counts bracket depth; texts are skipped whole, so in "[1, {\"a\": \"]\"}]" the quoted
    // bracket does not close anything.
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
    // A number, true, false or null ends at white space, a comma or a closing bracket.
    while (i < t.size () && !IsSpace (t[i]) && t[i] != ',' && t[i] != ']' && t[i] != '}')
        ++i;
    return i;
}

}   // namespace

size_t SkipSpace (std::string_view t, size_t i)
{
    while (i < t.size () && IsSpace (t[i]))
        ++i;
    return i;
}

simdjson::dom::element LoadedText::Parse (size_t begin, size_t end)
{
    simdjson::dom::element v;
    // A failed parse becomes JsonFault.
    if (dom.Parse (t.data () + begin, end - begin, &v) != simdjson::SUCCESS)
        throw JsonFault{};
    return v;
}

std::string LoadedText::KeyText (size_t begin, size_t end)
{
    const std::string_view raw = t.substr (begin + 1, end - begin - 2);
    if (raw.find ('\\') == std::string_view::npos)
        return std::string (raw);
    return std::string (Parse (begin, end).get_string ().value_unsafe ());
}

Layout LoadedText::Scan (size_t open)
{
    Layout l;
    l.open = open;
    const bool object = t[open] == '{';
    size_t i = SkipSpace (t, open + 1);
    // An empty object or array has no items; its close is the bracket found.
    if (i < t.size () && (t[i] == '}' || t[i] == ']')) {
        l.close = i;
        return l;
    }
    while (i < t.size ()) {
        Span s{i, 0, i};
        if (object) {
            const size_t keyEnd = StringEnd (t, i);
            l.keys.push_back (KeyText (i, keyEnd));
            // The value starts after the space, the colon and the space after the colon.
            s.value = SkipSpace (t, SkipSpace (t, keyEnd) + 1);
        }
        s.end = ValueEnd (t, s.value);
        l.items.push_back (s);
        i = SkipSpace (t, s.end);
        // Anything but a comma ends the list; in sound JSON that is the closing bracket.
        if (i >= t.size () || t[i] != ',')
            break;
        i = SkipSpace (t, i + 1);
    }
    l.close = i;
    return l;
}

}   // namespace HostSim
