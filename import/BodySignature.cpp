// Bodies compared by hash: each entity's own text with its references masked, then the hashes of
// what it refers to in the order written, kept once known so the walk is linear however much is
// shared (IndexWalk.h).
#include "BodySignature.h"

#include "IndexWalk.h"

#include <cstring>
#include <utility>

namespace Import {

namespace {

constexpr uint64_t PrimeA = 0x9E3779B185EBCA87ull, PrimeB = 0xC2B2AE3D27D4EB4Full;

uint64_t Rotate (uint64_t v, int by)
{
    return (v << by) | (v >> (64 - by));
}

// Two independent lanes, each a multiply-rotate round per 8 bytes.
void Fold (BodyKey& k, uint64_t word)
{
    k.a = Rotate (k.a ^ (word * PrimeB), 31) * PrimeA;
    k.b = Rotate (k.b + (word * PrimeA), 29) * PrimeB;
}

uint64_t Avalanche (uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

void Fold (BodyKey& k, const BodyKey& of)
{
    Fold (k, of.a);
    Fold (k, of.b);
}

BodyKey Finish (BodyKey k)
{
    return {Avalanche (k.a), Avalanche (k.b ^ k.a)};
}

}   // namespace

BodySignature::BodySignature (const std::string& t, const StepIndex& i) : text (t), index (i)
{
    for (const std::string& name : index.classes)
        kind.push_back (name == "IFCOWNERHISTORY"                                                  ? 1
                        : name.size () > 9 && name.compare (name.size () - 9, 9, "PLACEMENT") == 0 ? 2
                                                                                                   : 0);
    memo.resize (index.entities.size ());
    known.resize (index.entities.size ());
}

// The text after the instance's own id, a reference written as '#' alone: the scan checked the
// text, so strings and comments are closed.
BodyKey BodySignature::OwnText (const StepEntity& e) const
{
    BodyKey k{0x243F6A8885A308D3ull, 0x13198A2E03707344ull};
    uint64_t word = 0;
    int filled = 0;
    auto put = [&] (char c) {
        word = (word << 8) | static_cast<unsigned char> (c);
        if (++filled == 8) {
            Fold (k, word);
            word = 0;
            filled = 0;
        }
    };
    size_t i = e.begin + 1;
    while (i < e.end && text[i] >= '0' && text[i] <= '9')
        ++i;
    bool quoted = false;
    for (; i < e.end; ++i) {
        const char c = text[i];
        put (c);
        if (c == '\'')
            quoted = !quoted;   // '' inside a string flips twice
        else if (c == '#' && !quoted)
            while (i + 1 < e.end && text[i + 1] >= '0' && text[i + 1] <= '9')
                ++i;
    }
    Fold (k, word ^ (static_cast<uint64_t> (filled) << 60));
    return k;
}

BodyKey BodySignature::Entity (uint32_t root)
{
    PostOrder (index, root, known, [&] (uint32_t at, const StepEntity& e, const uint32_t* refs) {
        BodyKey k = OwnText (e);
        for (uint32_t r = 0; r < e.referenceCount; ++r)
            Fold (k, memo[refs[r]]);
        memo[at] = Finish (k);
    });
    return memo[root];
}

void BodySignature::FoldReferences (const StepEntity& holder, bool placement, BodyKey& key)
{
    for (uint32_t r = holder.firstReference; r < holder.firstReference + holder.referenceCount; ++r) {
        const uint32_t to = index.references[r];
        const uint8_t k = kind[index.entities[to].classIndex];
        if (k == 1 || (k == 2 && !placement))
            continue;
        Fold (key, Entity (to));
    }
}

BodyKey BodySignature::Of (uint32_t position, const std::vector<uint32_t>& voids, bool simple)
{
    const StepEntity& product = index.entities[position];
    BodyKey key{product.classIndex, simple ? 1u : 0u};
    FoldReferences (product, false, key);
    for (const uint32_t relation : voids) {
        const StepEntity& e = index.entities[relation];
        Fold (key, BodyKey{0x0BE4, 0x0BE4});
        for (uint32_t r = e.firstReference; r < e.firstReference + e.referenceCount; ++r) {
            const uint32_t opening = index.references[r];
            if (opening != position && kind[index.entities[opening].classIndex] != 1)
                FoldReferences (index.entities[opening], true, key);
        }
    }
    return Finish (key);
}

}   // namespace Import
