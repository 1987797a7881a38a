/*
 * Walks a save path's chain of symbolic links one hop at a time with lstat and readlink, stopping
 * at the first path that is no link. Each hop is refused if the chain has grown past MaxLinks, or
 * if the link lies in a sticky, world-writable folder and belongs to neither the user saving nor
 * that folder's owner. FolderOf gives each link's folder, both for that check and for resolving a
 * relative link's text.
 */
#include "SaveLinks.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace HostSim {

namespace {

constexpr int MaxLinks = 40;   // as the kernel allows in one path

std::string FolderOf (const std::string& path)
{
    const size_t slash = path.rfind ('/');
    // "a.json" gives ".", "/a" gives "/", and "/tmp/x" gives "/tmp".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr (0, slash);
}

}   // namespace

bool FollowSaveLinks (const std::string& path, std::string* target, std::string* error)
{
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat link {};
        if (::lstat (at.c_str (), &link) != 0 || !S_ISLNK (link.st_mode)) {
            *target = at;   // no link (or nothing there): the save writes here
            return true;
        }
        // `links` counts the hops already followed, so 40 links are followed and a 41st in the
        // chain is refused.
        if (links == MaxLinks) {
            *error = path + ": cannot save: more than " + std::to_string (MaxLinks) +
                     " symbolic links in a chain; the file was not changed";
            return false;
        }
        const std::string folder = FolderOf (at);
        struct stat dir {};
        const uid_t me = ::geteuid ();
        // The refusal needs all of these: the folder is sticky, the folder is writable by others,
        // and the link has a foreign owner. A folder that stat cannot read lets the link through.
        if (::stat (folder.c_str (), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0 &&
            link.st_uid != me && link.st_uid != dir.st_uid) {
            *error = path + ": cannot save through the symbolic link " + at + ": it belongs to user " +
                     std::to_string (link.st_uid) + ", and its folder " + folder +
                     " is sticky and writable by everyone; such a link is followed only when it belongs to you (user " +
                     std::to_string (me) + ") or to the folder's owner (user " + std::to_string (dir.st_uid) +
                     "), as the kernel's protected-links rule has it; the file was not changed";
            return false;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink (at.c_str (), buffer, sizeof buffer - 1);
        if (n <= 0) {
            *target = at;   // unreadable after all: the save's own steps say why
            return true;
        }
        const std::string to (buffer, static_cast<size_t> (n));
        // Relative link text resolves against the link's folder. The root folder is special-cased:
        // folder "/" with text "a" gives "/a", not "//a".
        at = to[0] == '/' ? to : (folder == "/" ? "" : folder) + "/" + to;
    }
}

}   // namespace HostSim
