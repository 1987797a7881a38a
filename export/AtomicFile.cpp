#include "export/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Failed (const std::string& path, const char* step, std::string* error)
{
    *error = path + ": cannot " + step + ": " + std::strerror (errno);
    return false;
}

}   // namespace

bool WriteFileAtomically (const std::string& path, const std::string& bytes, std::string* error)
{
    if (path.empty ()) {
        *error = "no file name given";
        return false;
    }
    struct stat existing;
    const bool exists = ::stat (path.c_str (), &existing) == 0;
    if (exists && !S_ISREG (existing.st_mode)) {
        *error = path + ": expected a regular file, found something else there";
        return false;
    }
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask (0);
        ::umask (mask);
        mode = 0666 & ~mask;
    }

    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp (temp.data ());
    if (fd < 0)
        return Failed (path, "create a file beside it", error);
    auto abandon = [&] (const char* step) {
        const int saved = errno;
        ::close (fd);
        ::unlink (temp.c_str ());
        errno = saved;
        return Failed (path, step, error);
    };
    size_t done = 0;
    while (done < bytes.size ()) {
        const ssize_t n = ::write (fd, bytes.data () + done, bytes.size () - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon ("write");
        }
        done += static_cast<size_t> (n);
    }
    if (::fchmod (fd, mode) != 0)
        return abandon ("set the permissions of");
    if (::fsync (fd) != 0)
        return abandon ("flush");
    if (::close (fd) != 0) {
        const int saved = errno;
        ::unlink (temp.c_str ());
        errno = saved;
        return Failed (path, "close", error);
    }
    if (::rename (temp.c_str (), path.c_str ()) != 0) {
        const int saved = errno;
        ::unlink (temp.c_str ());
        errno = saved;
        return Failed (path, "rename the new file to", error);
    }
    return true;
}
