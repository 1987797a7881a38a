/*
 * Gives the fuzz targets a reference reading of a module-data block and a check of the form the
 * add-on writes. Both walk the bytes as key NUL value NUL records, taking at most 255 bytes per
 * field. ReferenceRead is lenient, skipping or carrying over bad values. IsCanonicalBlock rejects
 * anything but unique keys, each with one digit 0 to 4.
 */
#include "ModuleDataCheck.h"

#include <set>

namespace FuzzSupport {

namespace {

constexpr size_t MaxText = 255;

enum class Value { Level, NotANumber, Dropped };

bool IsSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value text read as a decimal number: leading white space, a sign, digits; the rest ignored.
Value ReadValue (const std::string& text, int16_t* level)
{
    size_t i = 0;
    while (i < text.size () && IsSpace (text[i]))
        ++i;
    bool negative = false;
    if (i < text.size () && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size () || text[i] < '0' || text[i] > '9')
        return Value::NotANumber;
    long number = 0;
    // Digits stop adding once the number reaches 1000, so a long run cannot overflow: "99999"
    // stops at 9999 and is dropped.
    for (; i < text.size () && text[i] >= '0' && text[i] <= '9'; ++i)
        if (number < 1000)
            number = number * 10 + (text[i] - '0');
    if (negative)
        number = -number;
    if (number < 0 || number > 4)
        return Value::Dropped;
    *level = static_cast<int16_t> (number);
    return Value::Level;
}

}   // namespace

Levels ReferenceRead (const std::string& bytes)
{
    Levels levels;
    std::set<std::string> seen;
    // A value that is no number takes the last kept level, so "a\0x\0" alone gives ("a", 3).
    int16_t running = 3;
    size_t pos = 0;
    while (pos < bytes.size ()) {
        const size_t keyEnd = bytes.find ('\0', pos);
        // A key with nothing after its NUL, or a value with no closing NUL, ends the reading; the
        // bytes left are ignored.
        if (keyEnd == std::string::npos || keyEnd + 1 >= bytes.size ())
            break;
        const size_t valueEnd = bytes.find ('\0', keyEnd + 1);
        if (valueEnd == std::string::npos)
            break;
        const std::string key = bytes.substr (pos, keyEnd - pos);
        const std::string value = bytes.substr (keyEnd + 1, valueEnd - keyEnd - 1);
        pos = valueEnd + 1;
        if (key.size () > MaxText || value.size () > MaxText)
            continue;
        int16_t level = running;
        const Value kind = ReadValue (value, &level);
        // An out-of-range level drops the whole record: running keeps its level and the key stays
        // unseen, so a later record may still claim it.
        if (kind == Value::Dropped)
            continue;
        running = level;
        // A repeated key keeps its first level, though it has already moved running above.
        if (seen.insert (key).second)
            levels.emplace_back (key, level);
    }
    return levels;
}

bool IsCanonicalBlock (const std::string& bytes)
{
    std::set<std::string> seen;
    size_t pos = 0;
    while (pos < bytes.size ()) {
        const size_t keyEnd = bytes.find ('\0', pos);
        if (keyEnd == std::string::npos || keyEnd - pos > MaxText)
            return false;
        if (!seen.insert (bytes.substr (pos, keyEnd - pos)).second)
            return false;
        // The value must be exactly one digit 0 to 4 followed by NUL.
        if (keyEnd + 2 >= bytes.size () || bytes[keyEnd + 1] < '0' || bytes[keyEnd + 1] > '4' ||
            bytes[keyEnd + 2] != '\0')
            return false;
        pos = keyEnd + 3;
    }
    // An empty block counts as canonical.
    return true;
}

}   // namespace FuzzSupport
