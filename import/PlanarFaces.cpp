// Planar faces: positions welded in coordinate order, records ordered canonically, faces grown
// from their largest record against the seed's plane.
#include "PlanarFaces.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace Import {

namespace {

// A position's integer grid cell, of side FaceTolerance: two positions within FaceTolerance of
// each other lie in the same or adjacent cells, so a weld need only search the 27 cells around a
// point.
struct Cell {
    int64_t x, y, z;
    bool operator== (const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Mixes the three cell coordinates into one hash for the cell map; negative coordinates wrap
// through the unsigned cast, which is well defined.
struct CellHash {
    size_t operator() (const Cell& c) const
    {
        uint64_t h = static_cast<uint64_t> (c.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t> (c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t> (c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t> (h);
    }
};

Cell CellOf (const Point3& p)
{
    // Floor, not truncation: x = -0.00005 gives floor(-0.5) = -1 and x = 0.00005 gives 0, where
    // truncation would put both in cell 0 and make that cell twice as wide.
    return {static_cast<int64_t> (std::floor (p[0] / FaceTolerance)),
            static_cast<int64_t> (std::floor (p[1] / FaceTolerance)),
            static_cast<int64_t> (std::floor (p[2] / FaceTolerance))};
}

double Distance2 (const Point3& a, const Point3& b)
{
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    // Squared, so callers compare it against FaceTolerance squared without a square root.
    return x * x + y * y + z * z;
}

// Welded vertex ids of every input position (in the order the records list them), numbered in
// coordinate order, and the position each id stands for (its lowest position in that order).
void Weld (const std::vector<Point3>& all, std::vector<uint32_t>& id, std::vector<Point3>& where)
{
    // Sorting the indices by coordinates (the arrays compare lexicographically) numbers the welded
    // ids in coordinate order, whatever the order of the records.
    std::vector<uint32_t> order (all.size ());
    std::iota (order.begin (), order.end (), 0u);
    std::sort (order.begin (), order.end (), [&] (uint32_t a, uint32_t b) { return all[a] < all[b]; });
    id.assign (all.size (), 0);
    where.clear ();
    // Each cell's first vertex, and after each vertex the next of its cell.
    std::unordered_map<Cell, uint32_t, CellHash> cells;
    cells.reserve (all.size () / 4 + 16);
    std::vector<uint32_t> nextInCell;
    uint32_t previous = UINT32_MAX;
    for (const uint32_t at : order) {
        const Point3& p = all[at];
        // Equal positions are adjacent after the sort, so they reuse the id of the last distinct
        // position, held in `previous`.
        if (previous != UINT32_MAX && all[previous] == p) {   // most positions repeat exactly
            id[at] = id[previous];
            continue;
        }
        previous = at;
        // A position that is not finite or lies beyond 1e12 gets an id of its own and enters no
        // cell; the bound keeps CellOf's quotient, at most 1e12 / 1e-4 = 1e16, inside int64.
        if (!std::isfinite (p[0]) || !std::isfinite (p[1]) || !std::isfinite (p[2]) || std::fabs (p[0]) > 1e12 ||
            std::fabs (p[1]) > 1e12 || std::fabs (p[2]) > 1e12) {
            id[at] = static_cast<uint32_t> (where.size ());   // never near anything
            where.push_back (p);
            nextInCell.push_back (UINT32_MAX);
            continue;
        }
        const Cell c = CellOf (p);
        uint32_t found = UINT32_MAX;
        // The first match wins, searching dx, dy, then dz from -1 and each cell's list in order; a
        // position is compared with each vertex's first position only, so a chain of close points
        // need not weld into one vertex.
        for (int64_t dx = -1; dx <= 1 && found == UINT32_MAX; ++dx)
            for (int64_t dy = -1; dy <= 1 && found == UINT32_MAX; ++dy)
                for (int64_t dz = -1; dz <= 1 && found == UINT32_MAX; ++dz) {
                    const auto near = cells.find ({c.x + dx, c.y + dy, c.z + dz});
                    if (near == cells.end ())
                        continue;
                    for (uint32_t w = near->second; w != UINT32_MAX; w = nextInCell[w])
                        if (Distance2 (where[w], p) <= FaceTolerance * FaceTolerance) {
                            found = w;
                            break;
                        }
                }
        // No vertex within tolerance: a new id, appended to the end of its cell's list by walking
        // the list.
        if (found == UINT32_MAX) {
            found = static_cast<uint32_t> (where.size ());
            where.push_back (p);
            nextInCell.push_back (UINT32_MAX);
            const auto [slot, added] = cells.emplace (c, found);
            if (!added) {   // last in its cell, so that cells list their vertices in coordinate order
                uint32_t w = slot->second;
                while (nextInCell[w] != UINT32_MAX)
                    w = nextInCell[w];
                nextInCell[w] = found;
            }
        }
        id[at] = found;
    }
}

// One face record after welding; `sorted` makes records with the same vertex set compare equal
// whatever their orientation or starting point.
struct Record {
    std::vector<uint32_t> loop;     // welded ids, starting at the lowest, no repeats in a row
    std::vector<uint32_t> sorted;   // the same ids sorted: the record's canonical key
    Point3 normal{0.0, 0.0, 0.0};   // unit, or zero for a record without area
    double area = 0.0;
    bool sliver = false;
};

Record MakeRecord (std::vector<uint32_t> loop, const std::vector<Point3>& where)
{
    Record r;
    // Drops repeats in a row, then across the wrap, and starts at the lowest id: [5,2,2,7,5]
    // becomes [5,2,7,5], then [5,2,7], then [2,7,5].
    loop.erase (std::unique (loop.begin (), loop.end ()), loop.end ());
    while (loop.size () > 1 && loop.front () == loop.back ())
        loop.pop_back ();
    std::rotate (loop.begin (), std::min_element (loop.begin (), loop.end ()), loop.end ());
    r.loop = std::move (loop);
    r.sorted = r.loop;
    std::sort (r.sorted.begin (), r.sorted.end ());
    r.sorted.erase (std::unique (r.sorted.begin (), r.sorted.end ()), r.sorted.end ());
    const size_t n = r.loop.size ();
    // Fewer than three distinct vertices: area 0 and zero normal; CountPlanarFaces drops such
    // records.
    if (r.sorted.size () < 3)
        return r;
    // Newell's normal, about the first vertex so that far-off coordinates lose nothing.
    const Point3& o = where[r.loop[0]];
    // The Newell sum's length is twice the polygon's area; `longest` is the longest edge, for the
    // sliver test.
    double nx = 0.0, ny = 0.0, nz = 0.0, longest = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Point3& a = where[r.loop[i]];
        const Point3& b = where[r.loop[(i + 1) % n]];
        const double ax = a[0] - o[0], ay = a[1] - o[1], az = a[2] - o[2];
        const double bx = b[0] - o[0], by = b[1] - o[1], bz = b[2] - o[2];
        nx += ay * bz - az * by;
        ny += az * bx - ax * bz;
        nz += ax * by - ay * bx;
        longest = std::max (longest, std::sqrt (Distance2 (a, b)));
    }
    const double length = std::sqrt (nx * nx + ny * ny + nz * nz);
    r.area = 0.5 * length;
    // Written with ! so a NaN area counts as a sliver: an edge of 1 m with area 0.00004 gives 2A =
    // 0.00008 < 1e-4, a sliver.
    r.sliver = !(2.0 * r.area >= FaceTolerance * longest) || length == 0.0;
    if (length > 0.0)
        r.normal = {nx / length, ny / length, nz / length};
    return r;
}

}   // namespace

int32_t CountPlanarFaces (const std::vector<std::vector<Point3>>& records)
{
    // All positions are welded together so that records share ids along common edges; `next`
    // slices each record's ids back out.
    std::vector<Point3> all;
    for (const auto& record : records)
        all.insert (all.end (), record.begin (), record.end ());
    std::vector<uint32_t> welded;
    std::vector<Point3> where;
    Weld (all, welded, where);

    std::vector<Record> faces;
    faces.reserve (records.size ());
    size_t next = 0;
    for (const auto& record : records) {
        std::vector<uint32_t> loop (welded.begin () + static_cast<std::ptrdiff_t> (next),
                                    welded.begin () + static_cast<std::ptrdiff_t> (next + record.size ()));
        next += record.size ();
        Record r = MakeRecord (std::move (loop), where);
        if (r.sorted.size () >= 3)
            faces.push_back (std::move (r));
    }
    // Canonical order: the largest first, then by welded vertices (ids follow coordinates).
    std::sort (faces.begin (), faces.end (), [] (const Record& a, const Record& b) {
        if (a.area != b.area)
            return a.area > b.area;
        return a.sorted < b.sorted;
    });
    const size_t n = faces.size ();

    // Records around each edge (a pair of welded ids), found by sorting the pairs.
    struct EdgeUse {
        // The smaller id in the high 32 bits and the larger in the low, so both directions of an
        // edge share one key.
        uint64_t key;
        uint32_t record;
        // Ties on the key sort by record index, so the records around an edge come in canonical
        // order.
        bool operator<(const EdgeUse& o) const { return key != o.key ? key < o.key : record < o.record; }
    };
    std::vector<EdgeUse> uses;
    for (size_t i = 0; i < n; ++i) {
        const auto& loop = faces[i].loop;
        for (size_t k = 0; k < loop.size (); ++k) {
            const uint64_t a = loop[k], b = loop[(k + 1) % loop.size ()];
            uses.push_back ({std::min (a, b) << 32 | std::max (a, b), static_cast<uint32_t> (i)});
        }
    }
    std::sort (uses.begin (), uses.end ());
    auto around = [&] (uint64_t key) {
        // Record 0 is the lowest, so lower_bound lands on the first use of `key`.
        const auto from = std::lower_bound (uses.begin (), uses.end (), EdgeUse{key, 0});
        auto to = from;
        while (to != uses.end () && to->key == key)
            ++to;
        return std::make_pair (from, to);
    };

    // Unit normals whose dot product falls below this differ by more than FaceAngle; opposite
    // normals (dot -1) never join.
    const double cosAngle = std::cos (FaceAngle);
    std::vector<bool> claimed (n, false);
    std::vector<uint32_t> stack;
    int32_t count = 0;
    for (size_t seed = 0; seed < n; ++seed) {
        // Each unclaimed non-sliver record, largest first, starts one face; a sliver that joined
        // no face stays unclaimed but counts nothing.
        if (claimed[seed] || faces[seed].sliver)
            continue;
        const Point3 normal = faces[seed].normal;
        // The seed's plane through its centroid.
        double cx = 0.0, cy = 0.0, cz = 0.0;
        for (const uint32_t v : faces[seed].loop) {
            cx += where[v][0];
            cy += where[v][1];
            cz += where[v][2];
        }
        const double m = static_cast<double> (faces[seed].loop.size ());
        // The plane normal·p + d = 0 through the mean of the seed's loop vertices.
        const double d = -(normal[0] * cx + normal[1] * cy + normal[2] * cz) / m;
        auto joins = [&] (const Record& r) {
            // A sliver skips the normal test, but every record must lie within FaceTolerance of
            // the seed's plane, never a neighbour's.
            if (!r.sliver && r.normal[0] * normal[0] + r.normal[1] * normal[1] + r.normal[2] * normal[2] < cosAngle)
                return false;
            for (const uint32_t v : r.loop)
                if (std::fabs (normal[0] * where[v][0] + normal[1] * where[v][1] + normal[2] * where[v][2] + d) >
                    FaceTolerance)
                    return false;
            return true;
        };
        ++count;
        claimed[seed] = true;
        stack.assign (1, static_cast<uint32_t> (seed));
        // A depth-first flood across shared edges; `claimed` puts each record in one face at most.
        while (!stack.empty ()) {
            const uint32_t at = stack.back ();
            stack.pop_back ();
            const auto& loop = faces[at].loop;
            for (size_t k = 0; k < loop.size (); ++k) {
                const uint64_t a = loop[k], b = loop[(k + 1) % loop.size ()];
                const auto [from, to] = around (std::min (a, b) << 32 | std::max (a, b));
                for (auto use = from; use != to; ++use)
                    if (!claimed[use->record] && joins (faces[use->record])) {
                        claimed[use->record] = true;
                        stack.push_back (use->record);
                    }
            }
        }
    }
    return count;
}

}   // namespace Import
