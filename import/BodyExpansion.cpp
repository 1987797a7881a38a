// A product's expansion: a walk of the index's references, each entity's count kept once known, so
// the walk is linear in the entities reached however often they are shared (IndexWalk.h).
#include "BodyExpansion.h"

#include "IndexWalk.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Import {

namespace {

// Saturating addition: 4e9 + 1e9 answers UINT32_MAX instead of wrapping. The test is written as a
// > MAX - b so that it cannot overflow itself.
uint32_t Add (uint32_t a, uint32_t b)
{
    return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}

}   // namespace

BodyExpansion::BodyExpansion (const std::string& t, const StepIndex& i) : text (t), index (i)
{
    // One flag per class of the index, looked up by classIndex; only the two boolean result
    // classes count as an operation.
    for (const std::string& name : index.classes)
        boolean.push_back (name == "IFCBOOLEANRESULT" || name == "IFCBOOLEANCLIPPINGRESULT" ? 1 : 0);
    // Sized to every entity so they can be indexed by position; counts found for one product are
    // reused by later calls on the same object.
    memo.resize (index.entities.size ());
    known.resize (index.entities.size ());
}

Expansion BodyExpansion::Entity (uint32_t root)
{
    // Each entity counts 1 plus what each of its references leads to, and a reference written
    // twice is counted twice. Example: A refers to B twice and B refers to C, so C is 1, B is 2
    // and A is 1+2+2 = 5.
    PostOrder (index, root, known, [&] (uint32_t at, const StepEntity& e, const uint32_t* refs) {
        Expansion sum{1, boolean[e.classIndex], LargestReal (e), at};
        for (uint32_t r = 0; r < e.referenceCount; ++r) {
            const Expansion& of = memo[refs[r]];
            sum.entities = Add (sum.entities, of.entities);
            sum.booleans = Add (sum.booleans, of.booleans);
            // A tie keeps the value already held, so largestAt names the entity first found with
            // that magnitude.
            if (of.largest > sum.largest) {
                sum.largest = of.largest;
                sum.largestAt = of.largestAt;
            }
        }
        memo[at] = sum;
    });
    return memo[root];
}

Expansion BodyExpansion::Of (uint32_t position, const std::vector<uint32_t>& voids)
{
    Expansion total = Entity (position);
    for (const uint32_t relation : voids) {
        // The relation refers to the product as well: only what else it refers to is added.
        const StepEntity& e = index.entities[relation];
        // Example: a 50-entity body with two relations, each also referring to a 10-entity
        // opening, gives 70 entities and 2 booleans more than the body's own.
        for (uint32_t r = e.firstReference; r < e.firstReference + e.referenceCount; ++r)
            if (index.references[r] != position) {
                const Expansion opening = Entity (index.references[r]);
                total.entities = Add (total.entities, opening.entities);
                total.booleans = Add (total.booleans, opening.booleans);
                if (opening.largest > total.largest) {
                    total.largest = opening.largest;
                    total.largestAt = opening.largestAt;
                }
            }
        // One boolean per relation for the cut, even when the relation refers to nothing but the
        // product.
        total.booleans = Add (total.booleans, 1);
    }
    return total;
}

// The text was checked by the scan: strings, binaries and enumerations are closed, comments too.
double BodyExpansion::LargestReal (const StepEntity& e) const
{
    double largest = 0.0;
    // Skips the '#' and the id's digits, so "#12=" is not read as a number.
    size_t i = e.begin + 1;
    while (i < e.end && std::isdigit (static_cast<unsigned char> (text[i])))
        ++i;   // the instance's own id
    auto digit = [&] (size_t k) { return k < e.end && std::isdigit (static_cast<unsigned char> (text[k])); };
    while (i < e.end) {
        const char c = text[i];
        // A doubled '' inside a string is an escaped quote and does not end the string.
        if (c == '\'') {
            for (++i; i < e.end; ++i)
                if (text[i] == '\'') {
                    if (i + 1 < e.end && text[i + 1] == '\'')
                        ++i;
                    else
                        break;
                }
            ++i;
        } else if (c == '"') {
            const size_t close = text.find ('"', i + 1);
            i = close == std::string::npos ? e.end : close + 1;
        } else if (c == '/' && i + 1 < e.end && text[i + 1] == '*') {
            const size_t close = text.find ("*/", i + 2);
            i = close == std::string::npos ? e.end : close + 2;
        } else if (c == '#' || std::isalpha (static_cast<unsigned char> (c)) || c == '_') {
            for (++i; i < e.end && (std::isalnum (static_cast<unsigned char> (text[i])) || text[i] == '_'); ++i) {
            }
        } else if (c == '.' && !digit (i + 1)) {
            const size_t close = text.find ('.', i + 1);   // an enumeration .NAME.
            i = close == std::string::npos || close >= e.end ? e.end : close + 1;
        } else if (std::isdigit (static_cast<unsigned char> (c)) || c == '+' || c == '-' || c == '.') {
            const size_t start = i;
            bool real = false;
            // Reads digits, '.', 'E' or 'e', and a sign only at the start or right after an
            // exponent mark. Only a run holding '.' or an exponent is a real: "-1.5E3" gives 1500,
            // while "42" is passed over.
            for (; i < e.end; ++i) {
                const char d = text[i];
                if (d == '.' || d == 'E' || d == 'e')
                    real = true;
                else if (!std::isdigit (static_cast<unsigned char> (d)) &&
                         !((d == '+' || d == '-') && (i == start || text[i - 1] == 'E' || text[i - 1] == 'e')))
                    break;
            }
            if (real) {
                const std::string number (text, start, i - start);
                const double v = std::fabs (std::strtod (number.c_str (), nullptr));
                // A NaN magnitude is taken as HUGE_VAL, which exceeds any extent limit.
                if (v > largest || std::isnan (v))
                    largest = std::isnan (v) ? HUGE_VAL : v;
            }
        } else {
            ++i;
        }
    }
    return largest;
}

std::string BodyExpansion::Refusal (const Expansion& e, double lengthToMetre) const
{
    // Compared in metres. In a file in millimetres (lengthToMetre 0.001), a real of 2E11 is 2E8 m
    // and is refused, while 5E10 is 5E7 m and passes.
    if (e.largest * lengthToMetre > MaxBodyExtent) {
        const StepEntity& at = index.entities[e.largestAt];
        char shown[128];
        std::snprintf (shown, sizeof shown, " writes %g, and a body's lengths and coordinates stay within %g m",
                       e.largest, MaxBodyExtent);
        return "line " + std::to_string (at.line) + ", #" + std::to_string (at.id) + " " + index.ClassOf (at) + shown +
               "; not converted";
    }
    // UINT32_MAX is where the counts saturate, so it is shown as a bound rather than as an exact
    // count.
    auto number = [] (uint32_t n) {
        return n == UINT32_MAX ? std::string ("more than 4 billion") : std::to_string (n);
    };
    if (e.entities > MaxBodyEntities)
        return "its body expands to " + number (e.entities) +
               " entities, shared ones counted each time they are used (more than " + std::to_string (MaxBodyEntities) +
               "); not converted";
    if (e.booleans > MaxBodyBooleans)
        return "its body needs " + number (e.booleans) +
               " boolean operations, shared ones counted each time (more than " + std::to_string (MaxBodyBooleans) +
               "); not converted";
    // Empty when the extent, entity and boolean limits all hold.
    return std::string ();
}

}   // namespace Import
