// The model's values as the project file writes them: JSON texts of single values, and the JSON of
// a story, a library part, an element, the selection and a module data block, as a new document
// or an added item holds them (members at their default left out). Internal to the saver.
//
// Failures: a text that is not UTF-8 throws nlohmann's exception when its JSON is written (Quoted,
// Inline); the saver turns that into its SaveError. Pure otherwise.
#pragma once

#include "Project.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace HostSim {

using Json = nlohmann::ordered_json;

std::string Quoted (const std::string& text);
std::string Number (double value);
std::string IntText (Int64 value);
std::string BoolText (bool value);
std::string Hex (const std::string& bytes);

// Four printable characters as text ("SYST"), any other code as its number.
Json VariationJson (UInt32 code);

Json StoryJson (const Story& s);
Json ParamJson (const ParamDef& d);
Json LibPartJson (const LibPart& part);
// The values named in `order` first, in that order, then the others by name.
Json ParamValuesJson (const ParamValues& values, const std::vector<std::string>& order);
Json ElementJson (const Element& e);
Json SelectionElementsJson (const Selection& s);
Json SelectionJson (const Selection& s);
Json BlockJson (const ModuleDataBlock& block);

// The text of a value on one line: { "type": 1, "index": 2 }, [6, 6].
std::string Inline (const Json& v);

}   // namespace HostSim
