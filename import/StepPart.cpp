// Parts of a STEP file: a closure by following the index's references, a subset by copying the
// chosen entities and rewriting their references to entities left out.
#include "StepPart.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace Import {

namespace {

// Strings longer than this are handed to the library empty: it reads no name or text of its own
// (StepText reads them from the file), and it holds a string four times over as wide characters,
// so a 100 MB description cost 1.2 GB.
constexpr size_t MaxStringHanded = 4096;

// A string's end: the index of its closing quote (or `end`), `at` being its opening quote.
size_t StringEnd (const std::string& text, size_t at, size_t end)
{
    for (++at; at < end; at += text[at] == '\'' ? 2 : 1)
        if (text[at] == '\'' && !(at + 1 < end && text[at + 1] == '\''))
            return at;
    return end;
}

// Appends text[begin, end) with every string longer than MaxStringHanded emptied.
void AppendWithShortStrings (const std::string& text, size_t begin, size_t end, std::string& out)
{
    size_t from = begin;
    for (size_t at = begin; at < end; ++at) {
        if (text[at] == '"') {   // a binary: no quote inside
            const size_t close = text.find ('"', at + 1);
            at = close == std::string::npos || close >= end ? end : close;
        } else if (text[at] == '/' && at + 1 < end && text[at + 1] == '*') {
            const size_t close = text.find ("*/", at + 2);
            at = close == std::string::npos || close >= end ? end : close + 1;
        } else if (text[at] == '\'') {
            const size_t close = StringEnd (text, at, end);
            if (close - at - 1 > MaxStringHanded) {
                out.append (text, from, at - from);
                out += "''";
                from = std::min (close + 1, end);
            }
            at = close;
        }
    }
    out.append (text, from, end - from);
}

// Copies one entity's text (checked by the scan), cutting its references to entities left out:
// a '$' in place of an attribute, nothing in a list (the library reads a missing id as an error
// that stops it reading the entity's later attributes).
class Rewriter {
public:
    Rewriter (const std::string& t, const StepEntity& e, const StepIndex& i, const std::vector<bool>& m, std::string& o)
        : text (t), pos (e.begin), end (e.end), index (i), member (m), out (o)
    {
    }

    void Entity ()
    {
        Copy ('#');
        Digits ();
        Copy ('=');
        if (Peek () == '(') {
            Copy ('(');
            while (Peek () != ')') {
                Name ();
                List (false);
            }
            Copy (')');
        } else {
            Name ();
            List (false);
        }
        Copy (';');
    }

private:
    char Peek ()
    {
        for (;;) {
            while (pos < end && std::isspace (static_cast<unsigned char> (text[pos])))
                ++pos;
            if (pos + 1 < end && text[pos] == '/' && text[pos + 1] == '*') {
                const size_t close = text.find ("*/", pos + 2);
                pos = close == std::string::npos || close + 2 > end ? end : close + 2;
                continue;
            }
            return pos < end ? text[pos] : ';';
        }
    }

    void Copy (char c)
    {
        if (Peek () == c && pos < end)
            ++pos;
        out += c;
    }

    std::string Digits ()
    {
        Peek ();
        const size_t start = pos;
        while (pos < end && std::isdigit (static_cast<unsigned char> (text[pos])))
            ++pos;
        out.append (text, start, pos - start);
        return text.substr (start, pos - start);
    }

    void Name ()
    {
        Peek ();
        const size_t start = pos;
        while (pos < end && (std::isalnum (static_cast<unsigned char> (text[pos])) || text[pos] == '_'))
            ++pos;
        out.append (text, start, pos - start);
    }

    // A list's items (`plain`: a list, whose left-out references leave it) or a typed value's
    // or entity's attributes (left-out references become '$').
    void List (bool plain)
    {
        Copy ('(');
        if (Peek () == ')') {
            Copy (')');
            return;
        }
        bool first = true;
        for (;;) {
            const size_t mark = out.size ();
            if (!first)
                out += ',';
            if (Argument (plain))
                first = false;
            else
                out.resize (mark);
            if (Peek () == ',') {
                ++pos;
                continue;
            }
            Copy (')');
            return;
        }
    }

    // Copies one argument; false when it was a left-out reference in a list (nothing written).
    bool Argument (bool inList)
    {
        const char c = Peek ();
        const size_t start = pos;
        if (c == '\'') {
            pos = std::min (StringEnd (text, pos, end) + 1, end);
            if (pos - start > MaxStringHanded + 2) {
                out += "''";
                return true;
            }
        } else if (c == '"' || c == '.') {
            pos = std::min (text.find (c, pos + 1), end - 1) + 1;
        } else if (c == '#') {
            ++pos;
            const size_t digits = pos;
            int64_t id = 0;
            while (pos < end && std::isdigit (static_cast<unsigned char> (text[pos])) && id <= INT32_MAX)
                id = id * 10 + (text[pos++] - '0');
            const size_t at = id <= INT32_MAX ? index.Find (static_cast<int32_t> (id)) : StepIndex::npos;
            if (at == StepIndex::npos || member[at]) {
                out += '#';
                out.append (text, digits, pos - digits);
                return true;
            }
            if (inList)
                return false;
            out += '$';
            return true;
        } else if (c == '(') {
            List (true);
            return true;
        } else if (std::isalpha (static_cast<unsigned char> (c))) {
            Name ();
            List (false);
            return true;
        } else {
            // $, *, or a number
            ++pos;
            while (pos < end && (std::isdigit (static_cast<unsigned char> (text[pos])) || text[pos] == '.' ||
                                 text[pos] == 'E' || text[pos] == 'e' || text[pos] == '-' || text[pos] == '+'))
                ++pos;
        }
        out.append (text, start, pos - start);
        return true;
    }

    const std::string& text;
    size_t pos, end;
    const StepIndex& index;
    const std::vector<bool>& member;
    std::string& out;
};

}   // namespace

StepPart::StepPart (const std::string& t, const StepIndex& i) : text (t), index (i), mark (i.entities.size (), 0) {}

void StepPart::Begin (std::string& out) const
{
    out.append (text, 0, index.dataBegin);
    out += '\n';
}

void StepPart::End (std::string& out)
{
    out += "ENDSEC;\nEND-ISO-10303-21;\n";
}

std::vector<uint32_t> StepPart::Reach (const std::vector<uint32_t>& roots)
{
    if (++generation == 0) {
        std::fill (mark.begin (), mark.end (), 0);
        generation = 1;
    }
    std::vector<uint32_t> found, stack;
    for (const uint32_t root : roots)
        if (root < mark.size () && mark[root] != generation) {
            mark[root] = generation;
            stack.push_back (root);
        }
    while (!stack.empty ()) {
        const uint32_t at = stack.back ();
        stack.pop_back ();
        found.push_back (at);
        const StepEntity& e = index.entities[at];
        for (uint32_t r = e.firstReference; r < e.firstReference + e.referenceCount; ++r) {
            const uint32_t to = index.references[r];
            if (mark[to] != generation) {
                mark[to] = generation;
                stack.push_back (to);
            }
        }
    }
    std::sort (found.begin (), found.end ());
    return found;
}

std::string StepPart::Closure (const std::vector<uint32_t>& roots)
{
    const std::vector<uint32_t> found = Reach (roots);
    size_t size = index.dataBegin + 32;
    for (const uint32_t at : found)
        size += index.entities[at].end - index.entities[at].begin + 1;
    std::string out;
    out.reserve (size);
    Begin (out);
    for (const uint32_t at : found) {
        const StepEntity& e = index.entities[at];
        if (e.end - e.begin > MaxStringHanded)
            AppendWithShortStrings (text, e.begin, e.end, out);
        else
            out.append (text, e.begin, e.end - e.begin);
        out += '\n';
    }
    End (out);
    return out;
}

std::string StepPart::Subset (const std::vector<bool>& member) const
{
    std::string out;
    Begin (out);
    for (size_t at = 0; at < index.entities.size () && at < member.size (); ++at)
        if (member[at]) {
            Rewriter (text, index.entities[at], index, member, out).Entity ();
            out += '\n';
        }
    End (out);
    return out;
}

}   // namespace Import
