/*
 * Sorts a file by the bytes at its start, not by its name. KindOfFile reads at most FileKindHead
 * bytes and KindOfText classifies them. After a UTF-8 byte order mark and white space are skipped,
 * the STEP header marks IFC, and an opening brace hands the head to KindByMarker, which looks for
 * the top-level "format" member. HasIfcName alone goes by the name's extension.
 */
#include "FileKind.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HostSim {

namespace {

bool Blank (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t SkipBlanks (std::string_view text, size_t at)
{
    while (at < text.size () && Blank (text[at]))
        ++at;
    return at;
}

// The end of the JSON string starting at `at` (its opening quote): just past its closing quote,
// or npos when the head ends first.
size_t EndOfString (std::string_view head, size_t at)
{
    // A backslash skips the character after it, so an escaped quote does not end the string.
    for (size_t i = at + 1; i < head.size (); ++i) {
        if (head[i] == '\\')
            ++i;
        else if (head[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// What the object opening at `start` is by its own member "format" (not a nested object's) within
// the head: "tessera-census" a census export, "tessera-compare" a comparison, else a project.
FileKind KindByMarker (std::string_view head, size_t start)
{
    constexpr std::string_view member = "\"format\"", census = "\"tessera-census\"", compare = "\"tessera-compare\"";
    int depth = 0;
    bool expectKey = false;
    for (size_t at = start; at < head.size ();) {
        const char c = head[at];
        if (c == '"') {
            const size_t end = EndOfString (head, at);
            if (end == std::string_view::npos)
                return FileKind::Project;
            // A string counts as a key only at depth 1, right after the opening brace or a comma
            // with only blanks between, so neither a "format" value nor a nested key is taken.
            if (depth == 1 && expectKey && head.substr (at, end - at) == member) {
                const size_t colon = SkipBlanks (head, end);
                const size_t value = SkipBlanks (head, colon + 1);
                // When the value is neither marker, the scan goes on; reaching the head's end
                // without a marker answers Project.
                if (colon < head.size () && head[colon] == ':' && head.substr (value, census.size ()) == census)
                    return FileKind::CensusExport;
                if (colon < head.size () && head[colon] == ':' && head.substr (value, compare.size ()) == compare)
                    return FileKind::CompareExport;
            }
            expectKey = false;
            at = end;
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        // Depth falling back to 0 means the top object has closed without a marker.
        if (depth == 0)
            return FileKind::Project;
        // expectKey turns on at depth 1 after '{' or ',' and survives only blanks; ':' or any
        // value turns it off. Example: in {"a": 1, "format": …} both "a" and "format" are read as
        // keys.
        expectKey = depth == 1 && (c == '{' || c == ',') ? true : expectKey && Blank (c);
        ++at;
    }
    return FileKind::Project;
}

}   // namespace

FileKind KindOfText (std::string_view head)
{
    if (head.empty ())
        return FileKind::Empty;
    size_t start = head.substr (0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (start < head.size () && std::isspace (static_cast<unsigned char> (head[start])))
        ++start;
    // A head made only of a byte order mark and white space falls through to Other, not Empty;
    // only zero bytes are Empty.
    if (head.substr (start, 13) == "ISO-10303-21;")
        return FileKind::Ifc;
    if (start < head.size () && head[start] == '{')
        return KindByMarker (head, start);
    return FileKind::Other;
}

FileKind KindOfFile (const std::string& path)
{
    // O_NONBLOCK keeps open from waiting on a FIFO; such a file is then answered Other by the
    // S_ISREG check without being read.
    const int fd = ::open (path.c_str (), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? FileKind::Missing : FileKind::Unreadable;
    struct stat st {};
    if (::fstat (fd, &st) != 0 || !S_ISREG (st.st_mode)) {
        ::close (fd);
        return FileKind::Other;
    }
    char head[FileKindHead];
    size_t size = 0;
    // Reads go on until the head is full or the file ends, because one read may return fewer
    // bytes, and a read interrupted by a signal is retried.
    while (size < sizeof head) {
        const ssize_t n = ::read (fd, head + size, sizeof head - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close (fd);
            return FileKind::Unreadable;
        }
        if (n == 0)
            break;
        size += static_cast<size_t> (n);
    }
    ::close (fd);
    return KindOfText (std::string_view (head, size));
}

std::string DescribeKind (FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
        return "no file";
    case FileKind::Empty:
        return "an empty file";
    case FileKind::Project:
        return "a project file (a JSON object)";
    case FileKind::CensusExport:
        return "a census export (JSON with \"format\": \"tessera-census\", written by Export Census)";
    case FileKind::CompareExport:
        return "a comparison of two censuses (JSON with \"format\": \"tessera-compare\", written by tessera-compare)";
    case FileKind::Ifc:
        return "an IFC file (it begins with the STEP header ISO-10303-21;)";
    case FileKind::Unreadable:
        return "a file that cannot be read";
    case FileKind::Other:
        break;
    }
    return "a file of another format (it does not begin with a JSON object)";
}

bool HasIfcName (const std::string& path)
{
    const size_t slash = path.rfind ('/');
    const std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
    const size_t dot = name.rfind ('.');
    // Only the name after the last slash is searched for a dot, so "dir.ifc/model" has no
    // extension, and case is ignored, so "Model.IFC" matches.
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr (dot + 1);
    for (char& c : extension)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return extension == "ifc" || extension == "ifczip" || extension == "ifcxml";
}

}   // namespace HostSim
