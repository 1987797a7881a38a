// HostSim::FileStamp: what a file on disk was when a project was read from it or written to it:
// its identity (device and inode, so a symbolic link, a second name or `./` still name it), where
// it lies with links resolved, its size, its modification time to the nanosecond and a hash of its
// bytes. A later save compares the file with it to tell whether another program (or another
// tessera-host) changed or replaced the file meanwhile; an export or --save-as compares paths with
// it to tell whether they would write over the file that was opened. Plain values; not part of any
// file. ContentHash is the hash: 64 bits, the same for the same bytes however they are split into
// pieces; it tells changes apart, it is no defence against a forger.
//
// Failures: StampOfFile answers false (errno set, the stamp unknown) when the file cannot be read.
#pragma once

#include "gs/GSTypes.h"

#include <string>
#include <string_view>

namespace HostSim {

class ContentHash {
public:
    void Add (std::string_view bytes);
    UInt64 Value () const;

private:
    UInt64 lanes[4] = {0x60EA27EEADC0B5D6ull, 0xC2B2AE3D27D4EB4Full, 0ull, 0x61C8864E7A143579ull};
    unsigned char pending[32] = {};
    size_t pendingSize = 0;
    UInt64 total = 0;
};

struct FileStamp {
    bool known = false;
    std::string resolved;   // the file's path with links resolved (ResolvedPath)
    UInt64 device = 0, inode = 0;
    Int64 size = 0;
    Int64 modifiedSeconds = 0, modifiedNanoseconds = 0;
    UInt64 hash = 0;
};

// `path` made absolute with every link resolved; for a file that does not exist, its folder's
// resolved path and its name. `path` itself when not even the folder resolves.
std::string ResolvedPath (const std::string& path);

// The stamp of the open file `fd` (identity, size, time) named `path`, with `hash` for its bytes.
bool StampOfOpenFile (int fd, const std::string& path, UInt64 hash, FileStamp* stamp);

// The stamp of the file at `path` now, its bytes read and hashed (links followed).
bool StampOfFile (const std::string& path, FileStamp* stamp);

// Whether `path` names the file `stamp` describes: the same identity now, or the same resolved
// path (the file was replaced since, but that is where it was). False for an unknown stamp.
bool NamesSameFile (const FileStamp& stamp, const std::string& path);

// Whether the file at `path` is still what `stamp` describes, byte for byte. False when it is
// gone or cannot be read.
bool Unchanged (const FileStamp& stamp, const std::string& path);

}   // namespace HostSim
