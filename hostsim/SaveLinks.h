// Following symbolic links for a save that writes through them (project saves, tessera-import's
// output), as the kernel's protected-links rule (fs.protected_symlinks) does: a link that lies in
// a sticky folder writable by everyone (such as /tmp) is followed only when it belongs to the user
// saving or to the folder's owner. Anywhere else a link is followed. So a link another user
// planted in a shared folder cannot make a save replace the file it points to.
//
// Failures: a link the rule refuses, or a chain of more than 40 links, answers false with `error`
// naming the path, the link and the reason; nothing has been written then.
#pragma once

#include <string>

namespace HostSim {

// The file a save to `path` writes: `path` itself when it is no link (or does not exist), else
// where its chain of links leads, each link checked by the rule.
bool FollowSaveLinks (const std::string& path, std::string* target, std::string* error);

}   // namespace HostSim
