// Where a comparison is written, and the writing: FILE.html (.htm) the page, FILE.json the JSON
// (any case). A target is checked before anything is written: never one of the exports compared
// or the project's file (by any of their names), never a file of another format (a project file,
// an IFC file, a census export; for .json anything but a comparison; for .html a JSON file). The
// bytes are written whole or not at all (export/AtomicFile: beside the target, then renamed).
//
// Failures: false with `error` one line naming the path and the reason; nothing is written then.
#pragma once

#include "compare/Comparison.h"

#include <string>
#include <vector>

namespace Compare {

enum class OutputKind { Html, Json };

// The output's kind by the name's extension; false with a message for any other name.
bool OutputKindOf (const std::string& path, OutputKind* kind, std::string* error);

// Whether `path` names none of `inputs` (the files compared and, in tessera-host, the project's
// file), by any of their names; false with a message naming both otherwise.
bool CheckNotAnInput (const std::string& path, const std::vector<std::string>& inputs, std::string* error);

// The whole check of a comparison's file.
bool CheckCompareTarget (const std::string& path, const std::vector<std::string>& inputs, std::string* error);

bool WriteComparison (const std::string& path, const Comparison& c, const std::vector<std::string>& inputs,
                      const std::string& laterLabel, std::string* error);

}   // namespace Compare
