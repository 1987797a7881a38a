/*
 * Picks the output format from the target's extension. It refuses a target that is one of the
 * compared inputs, a folder, or a file of an unsuited kind, and only then renders the comparison
 * and hands the bytes to WriteFileAtomically. WriteComparison runs the whole chain: OutputKindOf,
 * then CheckCompareTarget (which repeats OutputKindOf and calls CheckNotAnInput), then the HTML or
 * JSON writer. Each check fills `error` and answers false at its first refusal, so nothing is
 * rendered or written after one.
 */
#include "compare/CompareOutput.h"

#include "compare/CompareHtml.h"
#include "compare/CompareJson.h"
#include "export/AtomicFile.h"
#include "hostsim/FileKind.h"
#include "hostsim/FileStamp.h"

#include <strings.h>
#include <sys/stat.h>

namespace Compare {

namespace {

bool EndsWith (const std::string& path, const char* extension)
{
    const size_t n = std::char_traits<char>::length (extension);
    // The name must be longer than the extension, so ".json" alone is rejected. strcasecmp ignores
    // case, so "A.JSON" counts as JSON.
    return path.size () > n && strcasecmp (path.c_str () + path.size () - n, extension) == 0;
}

// Whether `path` names the file at `input` now (links, second names and ./ seen through).
bool SameFile (const std::string& input, const std::string& path)
{
    struct stat a {
    }, b{};
    // Equal device and inode numbers identify one file whatever path reaches it. Only when either
    // stat fails, for example when the target does not exist yet, are the paths compared as
    // HostSim::ResolvedPath gives them.
    if (::stat (input.c_str (), &a) == 0 && ::stat (path.c_str (), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return HostSim::ResolvedPath (input) == HostSim::ResolvedPath (path);
}

}   // namespace

bool OutputKindOf (const std::string& path, OutputKind* kind, std::string* error)
{
    if (EndsWith (path, ".html") || EndsWith (path, ".htm")) {
        *kind = OutputKind::Html;
        return true;
    }
    if (EndsWith (path, ".json")) {
        *kind = OutputKind::Json;
        return true;
    }
    *error = path + ": expected a file name ending in .html (the page) or .json (the comparison as JSON)";
    return false;
}

bool CheckNotAnInput (const std::string& path, const std::vector<std::string>& inputs, std::string* error)
{
    for (const std::string& input : inputs) {
        // Empty entries are skipped rather than compared.
        if (!input.empty () && SameFile (input, path)) {
            *error = path + ": is " + input +
                     ", a file being compared or the project's; nothing is written over "
                     "it: choose another name; nothing was written";
            return false;
        }
    }
    return true;
}

bool CheckCompareTarget (const std::string& path, const std::vector<std::string>& inputs, std::string* error)
{
    OutputKind kind;
    if (!OutputKindOf (path, &kind, error))
        return false;
    const char* const instead = "; a comparison never writes over it: choose another name; nothing was written";
    if (!CheckNotAnInput (path, inputs, error))
        return false;
    struct stat st {};
    if (::stat (path.c_str (), &st) != 0)
        return true;   // nothing there yet; the write says what else fails
    if (S_ISDIR (st.st_mode)) {
        *error = path + ": is a folder; expected a file name";
        return false;
    }
    const HostSim::FileKind there = HostSim::KindOfFile (path);
    using HostSim::FileKind;
    // An empty or missing file may always be replaced. Otherwise a .json target must already be a
    // comparison export, and an .html target is taken only when KindOfFile reports Other.
    const bool replaceable = there == FileKind::Empty || there == FileKind::Missing ||
                             (kind == OutputKind::Json ? there == FileKind::CompareExport : there == FileKind::Other);
    if (!replaceable) {
        *error = path + ": is " + HostSim::DescribeKind (there) + ", not a " +
                 (kind == OutputKind::Json ? "comparison" : "page") + instead;
        return false;
    }
    return true;
}

bool WriteComparison (const std::string& path, const Comparison& c, const std::vector<std::string>& inputs,
                      const std::string& laterLabel, std::string* error)
{
    OutputKind kind;
    // CheckCompareTarget repeats the extension check; it is also called here because the kind
    // chooses the renderer.
    if (!OutputKindOf (path, &kind, error) || !CheckCompareTarget (path, inputs, error))
        return false;
    const std::string bytes = kind == OutputKind::Html ? ComparisonHtml (c, laterLabel) : ComparisonJson (c);
    return WriteFileAtomically (path, bytes, error);
}

}   // namespace Compare
