// Writes a generated benchmark project (ProjectGenerator.h) as a project file.
//
//   tessera-genproject --elements N --parts P [--seed S] [--stories K] [--notes] OUT
//
// --notes gives every tenth element a "note" member, as people write them (the host does not
// read it and keeps it).
// Answers 0 when the file was written; otherwise prints one line naming what was wrong.
#include "ProjectGenerator.h"

#include "hostsim/ProjectFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Usage (const std::string& problem)
{
    std::fprintf (stderr,
                  "tessera-genproject: %s\nusage: tessera-genproject --elements N --parts P [--seed S] "
                  "[--stories K] [--notes] OUT\n",
                  problem.c_str ());
    return 2;
}

// A whole positive number within `limit`, or -1.
long long Count (const char* text, long long limit)
{
    char* end = nullptr;
    const long long value = std::strtoll (text, &end, 10);
    return end != text && *end == '\0' && value > 0 && value <= limit ? value : -1;
}

// Where the JSON value starting at `i` ends (texts skipped whole: part names hold braces).
size_t ValueEnd (const std::string& t, size_t i)
{
    size_t depth = 0;
    for (; i < t.size (); ++i) {
        if (t[i] == '"') {
            for (++i; t[i] != '"'; ++i)
                i += t[i] == '\\' ? 1 : 0;
        } else if (t[i] == '{' || t[i] == '[') {
            ++depth;
        } else if ((t[i] == '}' || t[i] == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return i;
}

// The saved text with a note in every tenth element, before its closing brace.
std::string WithNotes (const std::string& text)
{
    static const char* const notes[] = {"checked on site, see sheet 7", "moved 20 cm east in revision C",
                                        "ask the client about the finish", "from the survey of 12 May"};
    const size_t open = text.find ('[', text.find ("\"elements\""));
    std::string out = text.substr (0, open + 1);
    size_t at = open + 1, count = 0;
    while (at < text.size ()) {
        const size_t start = text.find_first_of ("{]", at);
        if (start == std::string::npos || text[start] == ']')
            break;
        const size_t end = ValueEnd (text, start);
        size_t last = end - 1;   // the closing brace, and the spaces before it
        while (text[last - 1] == ' ')
            --last;
        out.append (text, at, last - at);
        if (count % 10 == 9)
            out += std::string (", \"note\": \"") + notes[(count / 10) % 4] + "\"";
        out.append (text, last, end - last);
        at = end;
        ++count;
    }
    return out + text.substr (at);
}

}   // namespace

int main (int argc, char** argv)
{
    Bench::GeneratorSettings settings;
    std::string out;
    bool notes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long value = 0;
        if (arg == "--elements" && hasValue) {
            if ((value = Count (argv[++i], 10000000)) < 0)
                return Usage ("--elements wants a number from 1 to 10000000");
            settings.elements = static_cast<Int32> (value);
        } else if (arg == "--parts" && hasValue) {
            if ((value = Count (argv[++i], 1000000)) < 0)
                return Usage ("--parts wants a number from 1 to 1000000");
            settings.libParts = static_cast<Int32> (value);
        } else if (arg == "--stories" && hasValue) {
            if ((value = Count (argv[++i], 200)) < 0)
                return Usage ("--stories wants a number from 1 to 200");
            settings.stories = static_cast<Int16> (value);
        } else if (arg == "--notes") {
            notes = true;
        } else if (arg == "--seed" && hasValue) {
            settings.seed = std::strtoull (argv[++i], nullptr, 10);
        } else if (!arg.empty () && arg[0] != '-' && out.empty ()) {
            out = arg;
        } else {
            return Usage ("unexpected argument " + arg);
        }
    }
    if (out.empty ())
        return Usage ("no output file named");

    HostSim::Project project;
    Bench::GenerateProject (settings, &project);
    std::string error;
    if (!HostSim::SaveProject (project, out, &error)) {
        std::fprintf (stderr, "tessera-genproject: %s\n", error.c_str ());
        return 1;
    }
    if (notes) {
        std::ifstream in (out, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf ();
        std::ofstream (out, std::ios::binary | std::ios::trunc) << WithNotes (text.str ());
    }
    return 0;
}
