// Import::StepScan: a check of an IFC file's text (ISO 10303-21, "STEP") before the IFC library
// reads it. It reads the header's schema, indexes every entity instance by id (its class and line)
// and checks what the library would otherwise trip over: the header, balanced and bounded nesting,
// closed strings, unique ids, the end of the file, and references to ids the file does not define.
//
// Grammar read (comments /* */ may stand between any two tokens):
//   file     = "ISO-10303-21;" "HEADER;" { record } "ENDSEC;" "DATA;" { instance } "ENDSEC;"
//              "END-ISO-10303-21;"
//   instance = "#" digits "=" ( NAME "(" args ")" | "(" { NAME "(" args ")" } ")" ) ";"
//   arg      = string 'x''y' | enum .X. | number | "#" digits | "$" | "*" | binary "..." |
//              NAME "(" args ")" | "(" args ")"
// Owns nothing outside itself; never reads past the text. Failure: Scan answers false and sets a
// one-line message (without the file name) naming the line and, inside an instance, its #id.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Import {

struct StepEntity {
    std::string ifcClass;   // as written, upper case (IFCWALL)
    int32_t line = 0;       // line of the '#' that starts it, from 1
};

struct StepIndex {
    std::string schema;                                 // FILE_SCHEMA's first name, upper case
    std::unordered_map<int32_t, StepEntity> entities;   // by id
    size_t dataLines = 0;
    // References to ids the file does not define: the library reads them as missing values, so
    // they are reported, not refused. The first, as "line L, #id CLASS refers to #N".
    size_t missingReferences = 0;
    std::string firstMissingReference;
};

// True when the text starts (after blanks and a UTF-8 byte-order mark) with "ISO-10303-21;".
bool LooksLikeStep (const std::string& text);

// True for the schemas the importer reads (IFC2X3, IFC4 and its addenda).
bool IsReadSchema (const std::string& schema);

bool ScanStep (const std::string& text, StepIndex* index, std::string* error);

}   // namespace Import
