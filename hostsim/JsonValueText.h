// A JSON value as a reader's message names what it found where something else was expected:
// "null", "true", "number 12", "text \"abc\"" (long texts cut, invalid UTF-8 replaced), "an
// array", "an object". Shared by the project file's reader and the census-export readers.
// Pure; nothing fails.
#pragma once

#include <simdjson.h>

#include <string>

namespace HostSim {

std::string DescribeJsonValue (simdjson::dom::element value);

}   // namespace HostSim
