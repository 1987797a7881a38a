// Planar faces (import/PlanarFaces.h): what a body counts, on bodies written out record by record:
// prisms of many sides (a face is one plane, never a chain of nearly parallel neighbours), boxes,
// slivers, positions listed several times, and the same count whatever the records' order.
#include "import/PlanarFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

using Import::Point3;
using Records = std::vector<std::vector<Point3>>;

Point3 Add (const Point3& p, const Point3& offset)
{
    return {p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]};
}

// A prism of `sides` sides on a circle of `radius`, `height` high: each side two triangles, each
// cap one polygon, or a fan of triangles about its centre.
Records Prism (int sides, double radius, double height, bool fanCaps, Point3 offset = {0.0, 0.0, 0.0})
{
    const double pi = std::acos (-1.0);
    std::vector<Point3> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * pi * i / sides;
        bottom.push_back (Add ({radius * std::cos (a), radius * std::sin (a), 0.0}, offset));
        top.push_back (Add ({radius * std::cos (a), radius * std::sin (a), height}, offset));
    }
    Records r;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        r.push_back ({bottom[i], bottom[j], top[j]});
        r.push_back ({bottom[i], top[j], top[i]});
    }
    if (fanCaps) {
        const Point3 low = Add ({0.0, 0.0, 0.0}, offset), high = Add ({0.0, 0.0, height}, offset);
        for (int i = 0; i < sides; ++i) {
            const int j = (i + 1) % sides;
            r.push_back ({low, bottom[j], bottom[i]});
            r.push_back ({high, top[i], top[j]});
        }
    } else {
        r.push_back (std::vector<Point3> (bottom.rbegin (), bottom.rend ()));
        r.push_back (top);
    }
    return r;
}

// A box from (0,0,0) to `size`, each face two triangles, each triangle listing its own copies of
// its corners (as a face set that repeats positions), moved by `jitter` per copy.
Records Box (Point3 size, double jitter = 0.0)
{
    const double x = size[0], y = size[1], z = size[2];
    const std::vector<std::vector<Point3>> quads = {
        {{0, 0, 0}, {0, y, 0}, {x, y, 0}, {x, 0, 0}}, {{0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}},
        {{0, 0, 0}, {x, 0, 0}, {x, 0, z}, {0, 0, z}}, {{0, y, 0}, {0, y, z}, {x, y, z}, {x, y, 0}},
        {{0, 0, 0}, {0, 0, z}, {0, y, z}, {0, y, 0}}, {{x, 0, 0}, {x, y, 0}, {x, y, z}, {x, 0, z}}};
    Records r;
    int copy = 0;
    auto moved = [&] (Point3 p) {
        const double d = jitter * ((copy++ % 3) - 1);
        return Point3{p[0] + d, p[1] - d, p[2] + d};
    };
    for (const auto& q : quads) {
        r.push_back ({moved (q[0]), moved (q[1]), moved (q[2])});
        r.push_back ({moved (q[0]), moved (q[2]), moved (q[3])});
    }
    return r;
}

TEST (PlanarFaces, APrismCountsItsSidesAndCapsHoweverManySides)
{
    struct Case {
        int sides;
        double radius;
        bool fan;
    };
    const Case cases[] = {{3, 1.0, false},   {14, 0.15, false},   {14, 0.15, true},
                          {500, 1.0, false}, {500, 0.05, true},   {1000, 1.0, false},
                          {1000, 5.0, true}, {10000, 1.0, false}, {10000, 0.2, true}};
    for (const Case& c : cases)
        EXPECT_EQ (Import::CountPlanarFaces (Prism (c.sides, c.radius, 3.0, c.fan)), c.sides + 2)
            << c.sides << " sides, radius " << c.radius << (c.fan ? ", caps in fans" : "");
    // Far from the origin, as buildings placed in national grids are.
    EXPECT_EQ (Import::CountPlanarFaces (Prism (1000, 1.0, 3.0, false, {512345.678, 6012345.678, 120.0})), 1002);
}

TEST (PlanarFaces, BoxesSliversAndFolds)
{
    struct Case {
        std::string what;
        Records records;
        int32_t faces;
    };
    const Point3 a{0, 0, 1}, b{1, 0, 1}, c{1, 1, 1}, d{0, 1, 1};
    // Two halves of a square joined only through a sliver along its diagonal, 20 µm off the plane.
    const Point3 m{0.5, 0.5 + 3e-5, 1.0 + 2e-5};
    Records bridged = {{a, b, c}, {a, c, m}, {a, m, c, d}};
    auto folded = [&] (double angle) {
        // Two triangles sharing the edge a-b, the second 5 cm wide and tilted by `angle` about it:
        // its far corner stays within the tolerance of the first's plane.
        return Records{{a, b, c}, {b, a, Point3{0.5, -0.05 * std::cos (angle), 1.0 + 0.05 * std::sin (angle)}}};
    };
    const Case cases[] = {
        {"box of quads",
         {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
          {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}},
          {{0, 0, 0}, {1, 0, 0}, {1, 0, 2}, {0, 0, 2}},
          {{0, 1, 0}, {0, 1, 2}, {1, 1, 2}, {1, 1, 0}},
          {{0, 0, 0}, {0, 0, 2}, {0, 1, 2}, {0, 1, 0}},
          {{1, 0, 0}, {1, 1, 0}, {1, 1, 2}, {1, 0, 2}}},
         6},
        {"box of triangles", Box ({4.0, 0.2, 3.0}), 6},
        {"sliver bridging two halves of a face", bridged, 1},
        {"sliver alone", {{a, b, Point3{0.5, 5e-5, 1.0}}}, 0},
        {"record with two distinct positions", {{a, b, Point3{1.0, 2e-5, 1.0}}}, 0},
        {"fold of 1 mrad", folded (1e-3), 2},
        {"fold of 1 µrad, a rounding", folded (1e-6), 1},
        {"opposite faces on one plane (a fin)", {{a, b, c}, {a, c, b}}, 2},
        {"slope rising 0.5 mm",
         {{a, b, c}, {a, c, d}, {c, b, Point3{2, 0, 1.0005}}, {c, Point3{2, 0, 1.0005}, Point3{2, 1, 1.0005}}},
         2},
        {"nothing", {}, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ (Import::CountPlanarFaces (k.records), k.faces) << k.what;
}

TEST (PlanarFaces, PositionsListedSeveralTimesAreOneVertex)
{
    // Each triangle lists its own corners: without joining them no two triangles share an edge.
    EXPECT_EQ (Import::CountPlanarFaces (Box ({1.0, 2.0, 3.0})), 6);
    // Copies a rounding apart (up to 70 µm, under the tolerance) are one vertex too.
    EXPECT_EQ (Import::CountPlanarFaces (Box ({1.0, 2.0, 3.0}, 2e-5)), 6);
    // A prism whose side triangles repeat their corners.
    Records prism = Prism (14, 0.15, 3.0, true);
    for (auto& record : prism)
        for (Point3& p : record)
            p[0] += 1e-6 * (&p - record.data ());
    EXPECT_EQ (Import::CountPlanarFaces (prism), 16);
}

TEST (PlanarFaces, TheCountDoesNotDependOnTheOrderOfRecordsNorWhereLoopsStart)
{
    const std::vector<Records> bodies = {Prism (500, 1.0, 3.0, true), Prism (1000, 1.0, 3.0, false),
                                         Box ({4.0, 0.2, 3.0}, 2e-5)};
    std::mt19937 random (7);
    for (const Records& body : bodies) {
        const int32_t once = Import::CountPlanarFaces (body);
        for (int round = 0; round < 5; ++round) {
            Records shuffled = body;
            std::shuffle (shuffled.begin (), shuffled.end (), random);
            for (auto& record : shuffled)
                std::rotate (record.begin (),
                             record.begin () + static_cast<std::ptrdiff_t> (random () % record.size ()), record.end ());
            EXPECT_EQ (Import::CountPlanarFaces (shuffled), once);
        }
    }
}

}   // namespace
