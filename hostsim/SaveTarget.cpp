/*
 * Checks where a write may go before anything is written. CheckSaveTarget refuses IFC names on the
 * path and on its link target, follows links through FollowSaveLinks, refuses a read-only regular
 * file, and ends with CheckStillReplaceable. That last check compares the project's onDisk stamp
 * and the file's kind. NoteOpenedFile records the opened file's identity, and CheckSaveAs,
 * CheckExportTarget and CheckImportTarget compare paths against it with NamesSameFile, so another
 * name for that file is refused too.
 */
#include "SaveTarget.h"

#include "FileKind.h"
#include "SaveLinks.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace HostSim {

namespace {

bool IsRegularFile (const std::string& path, struct stat* st)
{
    return ::stat (path.c_str (), st) == 0 && S_ISREG (st->st_mode);
}

std::string IfcNameRefusal (const std::string& path, const std::string& name)
{
    return path + ": cannot save: " + name +
           " is an IFC file's name (.ifc, .ifczip, .ifcxml), and a project file is JSON: choose a name ending in "
           ".json; nothing was written";
}

}   // namespace

bool CheckSaveTarget (const Project& project, const std::string& path, std::string* target, std::string* error)
{
    // The name is refused before any link is followed, so no lstat is made for an IFC-named path.
    if (HasIfcName (path)) {
        *error = IfcNameRefusal (path, path);
        return false;
    }
    if (!FollowSaveLinks (path, target, error))
        return false;
    // A link is judged by where it leads as well: "out.json" linking to "model.ifc" is refused,
    // and the message names the target.
    if (*target != path && HasIfcName (*target)) {
        *error = IfcNameRefusal (path, "the file it links to, " + *target + ",");
        return false;
    }
    struct stat st {};
    // Only an existing regular file goes on to the mode and replaceability checks; a missing path
    // or a folder answers true with `target` set.
    if (!IsRegularFile (*target, &st))
        return true;   // nothing there yet, or no file: the save's own steps say what fails
    const mode_t mode = st.st_mode & 07777;
    // The write bits are checked apart from access(), so a file with mode 0444 is refused even for
    // a user whom access() lets write. It is reported as "mode 0444".
    if ((mode & 0222) == 0 || ::access (target->c_str (), W_OK) != 0) {   // as editors do, even for root
        char octal[8];
        std::snprintf (octal, sizeof octal, "%04o", static_cast<unsigned> (mode));
        *error = path + ": cannot save: the file is read-only (mode " + octal + "); the file was not changed";
        return false;
    }
    return CheckStillReplaceable (project, path, *target, error);
}

bool CheckStillReplaceable (const Project& project, const std::string& path, const std::string& target,
                            std::string* error)
{
    struct stat st {};
    if (!IsRegularFile (target, &st))
        return true;
    // The changed-on-disk test runs only when the stamp is known and names this very file; saving
    // to a different file skips it.
    if (project.onDisk.known && NamesSameFile (project.onDisk, target) && !Unchanged (project.onDisk, target)) {
        *error = path + ": cannot save: the file changed on disk since it was opened or last saved (another program "
                        "or another tessera-host wrote it); the file was not changed: save with --save-as OTHER.json "
                        "to keep both";
        return false;
    }
    const FileKind kind = KindOfFile (target);
    // Only a project file, an empty file or a missing one may be replaced; any other kind is
    // refused and described by DescribeKind.
    if (kind == FileKind::Project || kind == FileKind::Empty || kind == FileKind::Missing)
        return true;
    *error = path + ": cannot save: the file there is " + DescribeKind (kind) +
             ", not a project file, and a save replaces only a project file: choose another name; the file was not "
             "changed";
    return false;
}

void NoteOpenedFile (const std::string& path, Project* project)
{
    // A stamp already noted by the load wins, so a later call changes nothing.
    if (project->opened.known)
        return;
    FileStamp stamp;
    struct stat st {};
    // A path that stat cannot read leaves `opened` unknown.
    if (::stat (path.c_str (), &st) != 0)
        return;
    stamp.known = true;   // identity and place: what exports and --save-as compare with
    stamp.resolved = ResolvedPath (path);
    stamp.device = static_cast<UInt64> (st.st_dev);
    stamp.inode = static_cast<UInt64> (st.st_ino);
    stamp.size = static_cast<Int64> (st.st_size);
    project->opened = stamp;
}

bool CheckSaveAs (const Project& project, const std::string& saveAs, std::string* error)
{
    if (NamesSameFile (project.opened, saveAs)) {
        // The IFC wording is used when the opened file is IFC by content or by name.
        const bool ifc = KindOfFile (saveAs) == FileKind::Ifc || HasIfcName (saveAs);
        *error = "--save-as: " + saveAs + " is the file that was opened (" + project.opened.resolved + ")" +
                 (ifc ? ", an IFC file, which is never written over: use --save-as OUT.json"
                      : ": use --save to write it back, or --save-as another name");
        return false;
    }
    std::string target;
    if (!CheckSaveTarget (project, saveAs, &target, error)) {
        *error = "--save-as: " + *error;
        return false;
    }
    return true;
}

bool CheckExportTarget (const Project& project, const std::string& path, std::string* error)
{
    const char* const instead = "; an export never writes over it: choose another name";
    if (NamesSameFile (project.opened, path)) {
        *error = path + ": is the file that was opened (" + project.opened.resolved + ")" + instead;
        return false;
    }
    // The file the project was last read from or written to is off-limits to an export, just as
    // the opened file is.
    if (NamesSameFile (project.onDisk, path)) {
        *error = path + ": is the open project's file (" + project.onDisk.resolved + ")" + instead;
        return false;
    }
    struct stat st {};
    if (!IsRegularFile (path, &st))
        return true;
    const FileKind kind = KindOfFile (path);
    // Any other existing regular file, such as an earlier export, may be written over.
    if (kind == FileKind::Project || kind == FileKind::Ifc || kind == FileKind::CompareExport) {
        *error = path + ": is " + DescribeKind (kind) + ", not a census export" + instead;
        return false;
    }
    return true;
}

bool CheckImportTarget (const std::string& in, const std::string& out, std::string* error)
{
    // This project exists only to carry the input file's stamp for the same-file comparison and
    // for CheckSaveTarget.
    Project reading;
    NoteOpenedFile (in, &reading);
    if (NamesSameFile (reading.opened, out)) {
        *error = out + ": is the IFC file being read (" + reading.opened.resolved +
                 "), which is never written over: choose another name, ending in .json; nothing was written";
        return false;
    }
    std::string target;
    return CheckSaveTarget (reading, out, &target, error);
}

}   // namespace HostSim
