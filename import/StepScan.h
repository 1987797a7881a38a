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
// The index gives each entity's place in the text and what it refers to, so that a part of the file
// (some entities and everything they refer to) can be handed to the library on its own.
// Owns nothing outside itself; never reads past the text. Failure: Scan answers false and sets a
// one-line message (without the file name) naming the line and, inside an instance, its #id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Import {

struct StepEntity {
    int32_t id = 0;
    int32_t line = 0;          // line of the '#' that starts it, from 1
    uint32_t classIndex = 0;   // in StepIndex::classes
    size_t begin = 0;          // its text, from '#' to ';' inclusive
    size_t end = 0;
    uint32_t firstReference = 0;   // its references, in StepIndex::references
    uint32_t referenceCount = 0;
};

struct StepIndex {
    std::string schema;                 // FILE_SCHEMA's first name, upper case
    size_t schemaBegin = 0;             // where that name is written in the text
    size_t dataBegin = 0;               // just after "DATA;": the text before it is the header
    std::vector<std::string> classes;   // class names as written, upper case (IFCWALL)
    std::vector<StepEntity> entities;   // in the order of the file
    // Every entity's references to entities the file defines, as positions in `entities`, in the
    // order written (references to undefined ids are left out).
    std::vector<uint32_t> references;
    size_t dataLines = 0;
    // References to ids the file does not define: the library reads them as missing values, so
    // they are reported, not refused. The first, as "line L, #id CLASS refers to #N".
    size_t missingReferences = 0;
    std::string firstMissingReference;

    // The position in `entities` of #id, or npos.
    static constexpr size_t npos = static_cast<size_t> (-1);
    size_t Find (int32_t id) const;
    const std::string& ClassOf (const StepEntity& e) const { return classes[e.classIndex]; }
    // Find's index: a position by id (UINT32_MAX none) when ids are dense, else (id, position) by id.
    std::vector<uint32_t> direct;
    std::vector<std::pair<int32_t, uint32_t>> byId;
};

// True when the text starts (after blanks and a UTF-8 byte-order mark) with "ISO-10303-21;".
bool LooksLikeStep (const std::string& text);

// True for the schemas the importer reads (IFC2X3, IFC4 and its addenda).
bool IsReadSchema (const std::string& schema);

// Schema names are EXPRESS identifiers, in which case does not count (ISO 10303-11, 7.1.2): the
// first FILE_SCHEMA name is read in any case, and written in upper case into `text` (the text
// ScanStep indexed; nothing moves), as the IFC library needs it.
void WriteSchemaInUpperCase (std::string& text, const StepIndex& index);

bool ScanStep (const std::string& text, StepIndex* index, std::string* error);

}   // namespace Import
