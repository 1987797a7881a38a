// Project file load and save. Sections:
//   1. Loading: the file's bytes and their stamp, the one reader, the message of a refused file.
//   2. Saving safely: the target checked (SaveTarget.h), a temporary file in the same folder,
//      flushed, checked again under the folder's lock and renamed over the project file; removed
//      again when the save fails or is interrupted (Ctrl-C, SIGTERM, SIGHUP: gs/RemovedOnSignal),
//      and by a later save once an hour old when a killed one left it.
//   3. Progress on a terminal, for a save that takes more than a second.
#include "ProjectFile.h"

#include "FolderLock.h"
#include "ProjectFileRead.h"
#include "ProjectFileWrite.h"
#include "SaveTarget.h"
#include "gs/RemovedOnSignal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HostSim {

static_assert (ProjectTextPadding >= simdjson::SIMDJSON_PADDING, "the parser reads this far past a text's end");

// ---- 1. Loading ----------------------------------------------------------------------------

bool ReadProjectText (const std::string& path, ProjectText* text, std::string* error, FileStamp* stamp)
{
    const int fd = ::open (path.c_str (), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": cannot open: " + std::strerror (errno);
        return false;
    }
    struct stat st {};
    size_t capacity = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode) ? static_cast<size_t> (st.st_size) : 0;
    std::string grown;   // what a file that grows while it is read has beyond its size
    char* data = text->prepare (capacity);
    size_t size = 0;
    for (;;) {
        char buffer[65536];
        const bool direct = size < capacity;
        const ssize_t n = direct ? ::read (fd, data + size, capacity - size) : ::read (fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = path + ": cannot read: " + std::strerror (errno);
            ::close (fd);
            text->clear ();
            return false;
        }
        if (!direct)
            grown.append (buffer, static_cast<size_t> (n));
        size += direct ? static_cast<size_t> (n) : 0;
    }
    if (size < capacity || !grown.empty ())
        text->assign (std::string (text->data (), size) + grown);
    if (stamp != nullptr) {   // taken after the read: a change meanwhile shows at the next save
        ContentHash hash;
        hash.Add (text->view ());
        if (!StampOfOpenFile (fd, path, hash.Value (), stamp))
            *stamp = FileStamp{};
    }
    ::close (fd);
    return true;
}

namespace {

// Where the text's first zero byte is (JSON text holds none), else `otherwise`.
std::string ZeroByteOr (std::string_view text, const std::string& otherwise)
{
    const size_t zero = text.find ('\0');
    if (zero == std::string_view::npos)
        return otherwise;
    const size_t lineStart = text.rfind ('\n', zero);
    const size_t line = 1 + static_cast<size_t> (std::count (text.begin (), text.begin () + zero, '\n'));
    const size_t column = zero - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "at line " + std::to_string (line) + ", column " + std::to_string (column) +
           ": a zero byte, which JSON text may not hold";
}

std::string EmptyFileText (size_t size)
{
    return size == 0 ? std::string ("the file is empty (0 bytes)")
                     : "the file is empty (nothing but " + std::to_string (size) + " bytes of blanks)";
}

}   // namespace

bool LoadProjectText (const std::string& path, ProjectText text, Project* project, std::string* error)
{
    try {
        ProjectDom dom;
        simdjson::dom::element root;
        const size_t bom = text.view ().substr (0, 3) == "\xEF\xBB\xBF" ? 3 : 0;   // a byte order mark, as JSON readers allow
        // An empty file is named as such, not as broken JSON (a user may have given the wrong file).
        if (text.view ().find_first_not_of (" \t\r\n", bom) == std::string_view::npos) {
            *error = path + ": " + EmptyFileText (text.size ()) + "; expected a project file (JSON) or an IFC file";
            return false;
        }
        const simdjson::error_code parsed = dom.Parse (text.data () + bom, text.size () - bom, &root);
        if (parsed != simdjson::SUCCESS) {
            *error = ProjectJsonMessage (path, text.view ());
            if (error->empty ())   // the checks stop at a zero byte, which this parser refuses
                *error = path + ": not JSON: " + ZeroByteOr (text.view (), simdjson::error_message (parsed));
            return false;
        }
        Project loaded = ProjectReader (path).ReadProject (root);
        loaded.path = path;
        loaded.fileText = std::move (text);
        *project = std::move (loaded);
        return true;
    } catch (const LoadError& e) {   // a JSON rule broken anywhere in the file comes first
        const std::string json = ProjectJsonMessage (path, text.view ());
        *error = json.empty () ? e.message : json;
    } catch (const JsonFault&) {
        *error = ProjectJsonMessage (path, text.view ());
        if (error->empty ())
            *error = path + ": cannot load: a member twice in one object, or nesting too deep";
    } catch (const std::exception& e) {   // out of memory: still no crash
        *error = path + ": cannot load: " + e.what ();
    }
    return false;
}

bool LoadProject (const std::string& path, Project* project, std::string* error)
{
    ProjectText text;
    FileStamp stamp;
    if (!ReadProjectText (path, &text, error, &stamp) || !LoadProjectText (path, std::move (text), project, error))
        return false;
    project->opened = stamp;
    project->onDisk = stamp;
    return true;
}

// ---- 2. Saving safely --------------------------------------------------------------------------

namespace {

// Removes the temporary files `.NAME.saving-PID-*` in `folder` that nothing has written for
// LeftoverAgeSeconds (a save killed outright). The process number in the name says nothing of a
// save in another process namespace or on another machine sharing the folder, so the age alone
// decides: a save under way writes its file until it renames it, within seconds.
void RemoveLeftovers (const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir (folder.c_str ());
    if (dir == nullptr)
        return;
    const std::string prefix = "." + name + ".saving-";
    while (const dirent* entry = ::readdir (dir)) {
        const std::string entryName = entry->d_name;
        if (entryName.compare (0, prefix.size (), prefix) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol (entryName.c_str () + prefix.size (), &end, 10);
        if (pid <= 0 || end == nullptr || *end != '-')
            continue;
        const std::string leftover = folder + "/" + entryName;
        struct stat st {};
        if (::lstat (leftover.c_str (), &st) == 0 && S_ISREG (st.st_mode) &&
            st.st_mtime < ::time (nullptr) - LeftoverAgeSeconds)
            ::unlink (leftover.c_str ());
    }
    ::closedir (dir);
}

// Gathers the text in blocks and writes them to the file; hashes what it was given.
class FileSink {
public:
    explicit FileSink (int fd) : fd (fd) {}
    ContentHash written;
    bool Put (std::string_view piece)
    {
        written.Add (piece);
        if (buffer.size () + piece.size () > Block && !Flush ())
            return false;
        if (piece.size () >= Block)
            return WriteAll (piece);
        buffer.append (piece);
        return true;
    }
    bool Flush ()
    {
        const bool ok = WriteAll (buffer);
        buffer.clear ();
        return ok;
    }

private:
    static constexpr size_t Block = size_t (1) << 20;
    int fd;
    std::string buffer;

    bool WriteAll (std::string_view text)
    {
        size_t done = 0;
        while (done < text.size ()) {
            const ssize_t n = ::write (fd, text.data () + done, text.size () - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<size_t> (n);
        }
        return true;
    }
};

// ---- 3. Progress -------------------------------------------------------------------------------

// Shows "saving NAME: 42%" on the terminal (standard error) once a save has taken a second.
class TerminalProgress {
public:
    explicit TerminalProgress (std::string name) : name (std::move (name)), shown (::isatty (STDERR_FILENO) == 1) {}
    ~TerminalProgress ()
    {
        if (printed)
            std::fprintf (stderr, "\r%*s\r", static_cast<int> (name.size () + 20), "");
    }
    void operator() (double done)
    {
        const auto now = std::chrono::steady_clock::now ();
        if (!shown || now - start < std::chrono::seconds (1) || now - last < std::chrono::milliseconds (100))
            return;
        last = now;
        printed = true;
        std::fprintf (stderr, "\rsaving %s: %d%%", name.c_str (), static_cast<int> (done * 100));
        std::fflush (stderr);
    }

private:
    std::string name;
    bool shown;
    bool printed = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now (), last;
};

}   // namespace

std::string ProjectFileText (const Project& project)
{
    std::string text;
    WriteProjectText (project, [&] (std::string_view piece) {
        text.append (piece);
        return true;
    });
    return text;
}

bool SaveProject (const Project& project, const std::string& path, std::string* error, const SaveFaults& faults)
{
    auto injected = [&] (const char* step) {   // true, with errno set, when the step must fail
        const int code = faults ? faults (step) : 0;
        if (code != 0)
            errno = code;
        return code != 0;
    };
    std::string target;   // through a link the protected-links rule allows, not over it
    if (!CheckSaveTarget (project, path, &target, error))
        return false;
    const size_t slash = target.rfind ('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr (0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr (slash + 1);
    auto fail = [&] (const std::string& what) {
        *error = path + ": cannot save: " + what + ": " + std::strerror (errno) + "; the file was not changed";
        return false;
    };

    mode_t mode = 0;
    struct stat st {};
    if (::stat (target.c_str (), &st) == 0 && S_ISREG (st.st_mode)) {
        mode = st.st_mode & 07777;   // the replaced file's permissions stay
    } else {
        const mode_t mask = ::umask (0);
        ::umask (mask);
        mode = 0666 & ~mask;
    }
    RemoveLeftovers (folder, name);

    std::string temp = folder + "/." + name + ".saving-" + std::to_string (::getpid ()) + "-XXXXXX";
    const int fd = injected ("create") ? -1 : ::mkstemp (temp.data ());
    if (fd < 0)
        return fail ("cannot create a temporary file in " + folder);
    const GS::RemovedOnSignal removedOnSignal (temp);
    auto failTemp = [&] (const std::string& what) {
        const int saved = errno;
        if (fd >= 0)
            ::close (fd);
        ::unlink (temp.c_str ());
        errno = saved;
        return fail (what + " " + temp);
    };
    if (::fchmod (fd, mode) != 0)
        return failTemp ("cannot set the permissions of");
    FileSink sink (fd);
    try {
        TerminalProgress progress (name);
        if (injected ("write") ||
            !WriteProjectText (project, [&] (std::string_view piece) { return sink.Put (piece); },
                               [&] (double done) { progress (done); }) ||
            !sink.Flush ())
            return failTemp ("cannot write");
    } catch (const SaveError& e) {
        ::close (fd);
        ::unlink (temp.c_str ());
        *error = path + ": cannot save: " + e.what + "; the file was not changed";
        return false;
    }
    if (injected ("flush") || ::fsync (fd) != 0)
        return failTemp ("cannot flush");
    FileStamp written;
    const bool stamped = StampOfOpenFile (fd, target, sink.written.Value (), &written);
    if (::close (fd) != 0) {
        const int saved = errno;
        ::unlink (temp.c_str ());
        errno = saved;
        return fail ("cannot close " + temp);
    }
    {
        // The file replaced is checked again under the lock, just before the rename: another save
        // or program may have written it since the check before the writing.
        FolderLock lock;
        std::string why;
        if (!lock.Acquire (folder, &why)) {
            ::unlink (temp.c_str ());
            *error = path + ": cannot save: " + why + "; the file was not changed";
            return false;
        }
        if (!CheckStillReplaceable (project, path, target, error)) {
            ::unlink (temp.c_str ());
            return false;
        }
        if (injected ("rename") || ::rename (temp.c_str (), target.c_str ()) != 0) {
            const int saved = errno;
            ::unlink (temp.c_str ());
            errno = saved;
            return fail ("cannot rename " + temp + " over it");
        }
    }
    written.resolved = ResolvedPath (target);   // the temporary file's name was stamped
    project.onDisk = stamped ? written : FileStamp{};
    const int dir = ::open (folder.c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {   // makes the rename itself durable; the new file is in place either way
        ::fsync (dir);
        ::close (dir);
    }
    return true;
}

}   // namespace HostSim
