/*
 * Stamps a file so that a later save can tell whether the file was changed or replaced.
 * StampOfFile reads the whole file through ContentHash, then StampOfOpenFile takes its identity,
 * size and time from the same open descriptor. NamesSameFile and Unchanged later compare a stamp
 * with a path. Unchanged compares the cheap stat fields first and hashes the bytes again only when
 * all of them match. ResolvedPath gives a path that can be compared even for a file that does not
 * exist yet.
 */
#include "FileStamp.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HostSim {

namespace {

constexpr UInt64 Prime1 = 0x9E3779B185EBCA87ull, Prime2 = 0xC2B2AE3D27D4EB4Full, Prime3 = 0x165667B19E3779F9ull,
                 Prime4 = 0x85EBCA77C2B2AE63ull, Prime5 = 0x27D4EB2F165667C5ull;

// Every call passes a count between 1 and 31, which keeps both shifts below 64 bits.
UInt64 Rotate (UInt64 x, int by)
{
    return (x << by) | (x >> (64 - by));
}
UInt64 Round (UInt64 lane, UInt64 word)
{
    return Rotate (lane + word * Prime2, 31) * Prime1;
}
// memcpy reads the 8 bytes without needing alignment; their order is the machine's byte order, so
// the hash values depend on it.
UInt64 Word (const unsigned char* p)
{
    UInt64 w = 0;
    std::memcpy (&w, p, sizeof w);
    return w;
}

}   // namespace

// Bytes wait in `pending` until they make a whole 32-byte block, so how the input is split does
// not change the lanes. For example, adding 20 bytes and then 20 more stores 20, then takes 12 to
// finish one block and keeps the last 8: the same state as a single Add of 40 bytes.
void ContentHash::Add (std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes.data ());
    size_t n = bytes.size ();
    // Counts every byte, including those still pending; Value mixes this length into the result.
    total += n;
    if (pendingSize > 0) {
        const size_t take = std::min (n, sizeof pending - pendingSize);
        std::memcpy (pending + pendingSize, p, take);
        pendingSize += take;
        p += take;
        n -= take;
        // The block is still short and all of this input has gone into it, so there is nothing
        // left to process.
        if (pendingSize < sizeof pending)
            return;
        for (int i = 0; i < 4; ++i)
            lanes[i] = Round (lanes[i], Word (pending + 8 * i));
        pendingSize = 0;
    }
    UInt64 a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
    // Whole blocks are taken straight from the input, one 8-byte word per lane, working in locals.
    for (; n >= 32; p += 32, n -= 32) {
        a = Round (a, Word (p));
        b = Round (b, Word (p + 8));
        c = Round (c, Word (p + 16));
        d = Round (d, Word (p + 24));
    }
    lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
    // Fewer than 32 bytes are left here; they wait for the next Add or are mixed in by Value.
    std::memcpy (pending, p, n);
    pendingSize = n;
}

// Const, so it does not use up `pending`: Add can go on afterwards and the stream keeps its state.
// The leftover bytes are mixed in as whole 8-byte words and then one byte at a time. With 13
// pending bytes, that is one word step and five byte steps.
UInt64 ContentHash::Value () const
{
    UInt64 h = Rotate (lanes[0], 1) + Rotate (lanes[1], 7) + Rotate (lanes[2], 12) + Rotate (lanes[3], 18);
    for (const UInt64 lane : lanes)
        h = (h ^ Round (0, lane)) * Prime1 + Prime4;
    h += total;
    size_t i = 0;
    for (; i + 8 <= pendingSize; i += 8)
        h = Rotate (h ^ Round (0, Word (pending + i)), 27) * Prime1 + Prime4;
    for (; i < pendingSize; ++i)
        h = Rotate (h ^ (pending[i] * Prime5), 11) * Prime1;
    h ^= h >> 33;
    h *= Prime2;
    h ^= h >> 29;
    h *= Prime3;
    return h ^ (h >> 32);
}

// realpath fails for a file that does not exist, so the folder is resolved and the name is added
// back. "a.json" uses the folder "."; "/a.json" resolves the folder "/" and yields "/a.json"
// rather than "//a.json".
std::string ResolvedPath (const std::string& path)
{
    if (char* whole = ::realpath (path.c_str (), nullptr)) {
        std::string resolved = whole;
        std::free (whole);
        return resolved;
    }
    const size_t slash = path.rfind ('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr (0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
    char* resolvedFolder = ::realpath (folder.c_str (), nullptr);
    if (resolvedFolder == nullptr)
        return path;
    std::string resolved = resolvedFolder;
    std::free (resolvedFolder);
    return (resolved == "/" ? "" : resolved) + "/" + name;
}

// fstat describes the file that was actually read, even if `path` has been renamed meanwhile. On
// failure the stamp is left untouched.
bool StampOfOpenFile (int fd, const std::string& path, UInt64 hash, FileStamp* stamp)
{
    struct stat st {};
    if (::fstat (fd, &st) != 0)
        return false;
    stamp->known = true;
    stamp->resolved = ResolvedPath (path);
    stamp->device = static_cast<UInt64> (st.st_dev);
    stamp->inode = static_cast<UInt64> (st.st_ino);
    stamp->size = static_cast<Int64> (st.st_size);
    stamp->modifiedSeconds = static_cast<Int64> (st.st_mtim.tv_sec);
    stamp->modifiedNanoseconds = static_cast<Int64> (st.st_mtim.tv_nsec);
    stamp->hash = hash;
    return true;
}

// Reset first, so every failure leaves the stamp unknown.
bool StampOfFile (const std::string& path, FileStamp* stamp)
{
    *stamp = FileStamp{};
    const int fd = ::open (path.c_str (), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ContentHash hash;
    for (;;) {
        char buffer[65536];
        const ssize_t n = ::read (fd, buffer, sizeof buffer);
        // A read interrupted by a signal is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // close may overwrite errno, so the read's errno is kept for the caller.
            const int saved = errno;
            ::close (fd);
            errno = saved;
            return false;
        }
        if (n == 0)
            break;
        hash.Add (std::string_view (buffer, static_cast<size_t> (n)));
    }
    const bool ok = StampOfOpenFile (fd, path, hash.Value (), stamp);   // after the read: a change meanwhile shows
    ::close (fd);
    return ok;
}

// Identity is compared first, so a link or a second name still matches. The resolved path is the
// fallback for a file that has been replaced or removed since.
bool NamesSameFile (const FileStamp& stamp, const std::string& path)
{
    if (!stamp.known)
        return false;
    struct stat st {};
    if (::stat (path.c_str (), &st) == 0 && static_cast<UInt64> (st.st_dev) == stamp.device &&
        static_cast<UInt64> (st.st_ino) == stamp.inode)
        return true;
    return ResolvedPath (path) == stamp.resolved;
}

bool Unchanged (const FileStamp& stamp, const std::string& path)
{
    struct stat st {};
    if (!stamp.known || ::stat (path.c_str (), &st) != 0)
        return false;
    if (static_cast<UInt64> (st.st_dev) != stamp.device || static_cast<UInt64> (st.st_ino) != stamp.inode ||
        static_cast<Int64> (st.st_size) != stamp.size ||
        static_cast<Int64> (st.st_mtim.tv_sec) != stamp.modifiedSeconds ||
        static_cast<Int64> (st.st_mtim.tv_nsec) != stamp.modifiedNanoseconds)
        return false;
    FileStamp now;   // the time and size alone miss a rewrite of the same size within one clock tick
    // The new stamp's fields are compared again, because the file can change between the stat
    // above and the read.
    return StampOfFile (path, &now) && now.hash == stamp.hash && now.inode == stamp.inode && now.size == stamp.size &&
           now.modifiedSeconds == stamp.modifiedSeconds && now.modifiedNanoseconds == stamp.modifiedNanoseconds;
}

}   // namespace HostSim
