// What kind of file lies at a path, told from its first bytes, so that a save or an export never
// writes over a file of another format: a project file (a JSON object), a census export (a JSON
// object whose "format" is "tessera-census", docs/export-format.md), a comparison of two censuses
// ("format": "tessera-compare", docs/compare.md), an IFC file (the STEP header
// ISO-10303-21;), an empty file, or anything else. And the names an IFC file goes by, which a
// project file (JSON) must not take.
//
// Failures: a file that cannot be read is Unreadable; nothing is thrown.
#pragma once

#include <string>
#include <string_view>

namespace HostSim {

enum class FileKind { Missing, Empty, Project, CensusExport, CompareExport, Ifc, Unreadable, Other };

// Bytes looked at: enough for a census export's "format", its first member.
constexpr size_t FileKindHead = 4096;

FileKind KindOfText (std::string_view head);
FileKind KindOfFile (const std::string& path);

// "an IFC file (it begins with the STEP header ISO-10303-21;)" and the like, for messages.
std::string DescribeKind (FileKind kind);

// Whether the name ends in .ifc, .ifczip or .ifcxml (any case): an IFC file's name.
bool HasIfcName (const std::string& path);

}   // namespace HostSim
