// Sections: checking a target; writing one new file; the commit (backups, renames, putting back).
#include "export/AtomicFile.h"

#include "gs/RemovedOnSignal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno when called, so callers set or preserve errno first; it always answers false so it
// can be returned directly.
bool Failed (const std::string& path, const std::string& step, std::string* error)
{
    *error = path + ": cannot " + step + ": " + std::strerror (errno);
    return false;
}

// True, with errno set, when a test's fault fails the step.
bool Injected (const WriteFaults& faults, const char* step, const std::string& path)
{
    // `faults` is optional; without it no step fails.
    const int code = faults ? faults (step, path) : 0;
    if (code != 0)
        errno = code;
    return code != 0;
}

// One target on its way: what is there now, and the new file beside it.
struct Pending {
    const FileToWrite* file = nullptr;
    bool exists = false;
    mode_t mode = 0;
    // The new file's name; it is cleared when the file was never created or was removed.
    std::string temp;
    std::unique_ptr<GS::RemovedOnSignal> removeOnSignal;
    std::string backup;   // the replaced file, kept until every rename is done
    // Set once the new file has been renamed onto the target; PutBack undoes only these targets.
    bool renamed = false;
};

// ---- checking a target ----

bool Check (Pending& p, std::string* error)
{
    const std::string& path = p.file->path;
    if (path.empty ()) {
        *error = "no file name given";
        return false;
    }
    struct stat existing;
    // A missing target is allowed. Anything there other than a regular file, as stat sees it
    // through links, is refused.
    p.exists = ::stat (path.c_str (), &existing) == 0;
    if (p.exists && !S_ISREG (existing.st_mode)) {
        *error = path + ": expected a regular file, found something else there";
        return false;
    }
    if (p.exists) {
        // The mode is kept so that the new file gets the same permission bits.
        p.mode = existing.st_mode & 07777;
        if ((p.mode & 0222) == 0 || ::access (path.c_str (), W_OK) != 0) {   // as editors do, even for root
            char octal[8];
            std::snprintf (octal, sizeof octal, "%04o", static_cast<unsigned> (p.mode));
            *error = path + ": cannot write: the file is read-only (mode " + octal + "); no file was changed";
            return false;
        }
    } else {
        // umask can only be read by setting it, so it is set to 0 and at once put back. A new file
        // gets 0666 minus the mask, so mask 022 gives 0644.
        const mode_t mask = ::umask (0);
        ::umask (mask);
        p.mode = 0666 & ~mask;
    }
    return true;
}

// ---- writing one new file ----

bool WriteAll (int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size ()) {
        const ssize_t n = ::write (fd, bytes.data () + done, bytes.size () - done);
        // A write interrupted by a signal is retried; a write of 0 bytes counts as failure instead
        // of looping.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t> (n);
    }
    return true;
}

// A new file `pattern` (ending in XXXXXX) with `bytes` and `mode`, flushed; its name in `pattern`.
// `registered` keeps it for removal on a fatal signal from its creation on.
bool WriteNew (std::string& pattern, const std::string& bytes, mode_t mode, const std::string& target,
               std::unique_ptr<GS::RemovedOnSignal>* registered, const std::function<int (const char*)>& injected,
               std::string* error)
{
    const int fd = ::mkstemp (pattern.data ());
    if (fd < 0) {
        pattern.clear ();
        return Failed (target, "create a file beside it", error);
    }
    *registered = std::make_unique<GS::RemovedOnSignal> (pattern);
    auto abandon = [&] (const char* step) {
        // errno is saved because close and unlink may change it, so Failed reports the first
        // cause.
        const int saved = errno;
        ::close (fd);
        ::unlink (pattern.c_str ());
        pattern.clear ();
        errno = saved;
        return Failed (target, step, error);
    };
    if (injected ("write") || !WriteAll (fd, bytes))
        return abandon ("write");
    // mkstemp creates the file owner-only, so the wanted mode is set explicitly.
    if (::fchmod (fd, mode) != 0)
        return abandon ("set the permissions of");
    // Flushed before any rename, so the content is on disk before the target name can point to it.
    if (::fsync (fd) != 0)
        return abandon ("flush");
    if (::close (fd) != 0) {
        const int saved = errno;
        ::unlink (pattern.c_str ());
        pattern.clear ();
        errno = saved;
        return Failed (target, "close", error);
    }
    return true;
}

// ---- the commit ----

// The replaced file kept aside under a new name: a hard link, or a copy where links are refused.
bool KeepAside (Pending& p, const std::function<int (const char*)>& injected, std::string* error)
{
    const std::string& path = p.file->path;
    if (injected ("backup"))
        return Failed (path, "keep the file it replaces aside", error);
    // Up to 1000 names are tried; only EEXIST moves on to the next number, and any other link
    // error falls through to copying.
    for (int n = 0; n < 1000; ++n) {
        const std::string name = path + ".old-" + std::to_string (::getpid ()) + "-" + std::to_string (n);
        if (::link (path.c_str (), name.c_str ()) == 0) {
            p.backup = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    // All names tried were taken, so no copy is attempted.
    if (errno == EEXIST)
        return Failed (path, "keep the file it replaces aside", error);
    FILE* in = std::fopen (path.c_str (), "rb");
    if (in == nullptr)
        return Failed (path, "read the file it replaces", error);
    std::string old;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread (buffer, 1, sizeof buffer, in)) > 0)
        old.append (buffer, n);
    const bool read = std::ferror (in) == 0;
    std::fclose (in);
    if (!read)
        return Failed (path, "read the file it replaces", error);
    // The copy goes through WriteNew with no fault hook under the target's mode; its signal
    // registration is held only in a local.
    std::string copy = path + ".old-XXXXXX";
    std::unique_ptr<GS::RemovedOnSignal> unused;
    if (!WriteNew (
            copy, old, p.mode, path, &unused, [] (const char*) { return 0; }, error))
        return false;
    p.backup = copy;
    return true;
}

void RemoveNewFiles (std::vector<Pending>& pending)
{
    for (Pending& p : pending)
        if (!p.temp.empty () && !p.renamed)
            ::unlink (p.temp.c_str ());
}

// Puts back every target renamed so far; answers false when one could not be.
bool PutBack (std::vector<Pending>& pending, std::string* trouble)
{
    bool all = true;
    for (Pending& p : pending) {
        if (!p.renamed)
            continue;
        // A target that existed gets its backup renamed back; one that did not is removed.
        const bool ok =
            p.exists ? ::rename (p.backup.c_str (), p.file->path.c_str ()) == 0 : ::unlink (p.file->path.c_str ()) == 0;
        if (ok) {
            p.backup.clear ();
            continue;
        }
        all = false;
        *trouble += "; " + p.file->path + " could not be put back: " + std::strerror (errno) +
                    (p.exists ? " (the old file is " + p.backup + ")" : std::string ());
        // Cleared even on failure, so the final cleanup does not delete the only remaining copy of
        // the old file, whose name is in the message.
        p.backup.clear ();
    }
    return all;
}

}   // namespace

bool WriteFilesAtomically (const std::vector<FileToWrite>& files, std::string* error, const WriteFaults& faults)
{
    // Every target is checked before any file is created, so a bad name among several leaves the
    // disk untouched.
    std::vector<Pending> pending (files.size ());
    for (size_t i = 0; i < files.size (); ++i) {
        pending[i].file = &files[i];
        if (!Check (pending[i], error))
            return false;
    }
    // Each new file is written beside its target; a failure removes every new file written so far.
    for (Pending& p : pending) {
        const auto injected = [&] (const char* step) { return Injected (faults, step, p.file->path); };
        p.temp = p.file->path + ".tmp-XXXXXX";
        if (!WriteNew (p.temp, p.file->bytes, p.mode, p.file->path, &p.removeOnSignal, injected, error)) {
            RemoveNewFiles (pending);
            return false;
        }
    }

    const GS::SignalsHeld held;   // from here on every target changes, or none
    bool ok = true;
    for (Pending& p : pending) {
        const auto injected = [&] (const char* step) { return Injected (faults, step, p.file->path); };
        // A backup is taken only for several files. For one file the rename alone replaces it
        // whole, and a failed rename leaves the old file in place.
        if (p.exists && files.size () > 1 && !KeepAside (p, injected, error)) {
            ok = false;
            break;
        }
    }
    for (size_t i = 0; ok && i < pending.size (); ++i) {
        Pending& p = pending[i];
        // Targets are renamed in order; the first failure stops the loop, and PutBack undoes the
        // renames already made.
        if (Injected (faults, "rename", p.file->path) || ::rename (p.temp.c_str (), p.file->path.c_str ()) != 0) {
            ok = Failed (p.file->path, "rename the new file to", error);
            break;
        }
        p.renamed = true;
    }
    if (!ok) {
        std::string trouble;
        const bool putBack = PutBack (pending, &trouble);
        *error += putBack ? "; no file was changed" : trouble;
    }
    // This runs on success too: renamed files are skipped. Backups are deleted whether the commit
    // succeeded or every target was put back.
    RemoveNewFiles (pending);
    for (const Pending& p : pending)
        if (!p.backup.empty ())
            ::unlink (p.backup.c_str ());
    return ok;
}

bool WriteFileAtomically (const std::string& path, const std::string& bytes, std::string* error)
{
    return WriteFilesAtomically ({{path, bytes}}, error);
}
