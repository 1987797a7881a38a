// Whether a locale name given to the host has number formats on this system: the system's Unicode
// library must know the locale's language (the encoding and modifier parts, ".UTF-8" and "@euro",
// are dropped). "C" and "POSIX" stand for its root locale. Without formats the add-on's numbers
// would silently come out in the root locale's form, so the host refuses such a name instead.
#pragma once

#include <string>

namespace HostSim {

bool HasNumberFormats (const std::string& localeName);

}   // namespace HostSim
