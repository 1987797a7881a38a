// The project file format's fixed numbers (docs/project-format.md), shared by its reader, its
// writers and ProjectFile.h, which hands them on to its users. Constants only.
#pragma once

#include "gs/GSTypes.h"

namespace HostSim {

constexpr Int32 ProjectFileVersion = 1;
constexpr Int32 MaxElementIndex = 1000000;   // per kind; keeps a mistyped index from eating memory

}   // namespace HostSim
