// Import::StepText: the texts of an IFC file's STEP strings in UTF-8, read from the file's own text
// (the IFC library keeps '' doubled and leaves \X4\ and \\ as written, so names are read here).
//
// A string is decoded as ISO 10303-21 writes it: '' is one apostrophe, \\ one backslash, \S\c the
// character c + 128 of the code page in force (ISO 8859-1, or the part a \PA\ to \PI\ directive
// chose), \X\HH the ISO 8859-1 character HH, \X2\HHHH...\X0\ UTF-16 code units (a surrogate pair is
// one character) and \X4\HHHHHHHH...\X0\ code points. Bytes outside the standard's printable ASCII
// are kept when they are UTF-8 (as many writers put names), and read as ISO 8859-1 otherwise.
// Never fails: a directive that is not well formed, or that names no character, is kept as written.
#pragma once

#include "StepScan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Import {

// `code` (a code point up to 0x10FFFF) appended to `out` as UTF-8.
void AppendUtf8 (std::string& out, uint32_t code);

// The text of a string as written between its quotes (doubled apostrophes included), in UTF-8.
std::string DecodeStepString (std::string_view written);

// Attribute `k` (from 0) of an entity whose text is `entity` (from '#' to ';', StepEntity's span):
// true with its text when it is a string; false when it is anything else ($, a number, ...), when
// there is no such attribute, or when the entity is a complex instance.
bool StringAttribute (std::string_view entity, size_t k, std::string* text);

}   // namespace Import
