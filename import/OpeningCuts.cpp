// Openings cut from an element's bodies: each opening converted and placed in the element's
// coordinates, its faces flush with the body moved out, then subtracted by the kernel with every
// failure told apart from a cut.
#include "OpeningCuts.h"

#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcObjectPlacement.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/geometry/Carve/CSG_Adapter.h>
#include <ifcpp/geometry/Carve/RepresentationConverter.h>
#include <ifcpp/model/UnitConverter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

namespace Import {

namespace {

using MeshSet = carve::mesh::MeshSet<3>;
using Vec3 = carve::geom::vector<3>;

constexpr double FlushTolerance = 1e-4;   // metres: an opening's face this close to a body's plane lies on it
constexpr double SameDirection = 1e-9;    // 1 - cos of the angle under which two normals are one direction

struct Opening {
    int32_t id = 0;
    shared_ptr<ProductShapeData> shape;   // its bodies, with its placement
    bool converted = true;
};

// Moves the opening's faces that lie on a plane of `body`'s faces, facing the same way, out by
// OpeningOverlap, when every face next to a moved vertex stays planar. Answers whether it did.
bool ExtendFlushFaces (MeshSet& opening, const MeshSet& body)
{
    std::vector<std::pair<Vec3, double>> planes;   // the body's face planes, outward
    for (const auto* mesh : body.meshes)
        for (const auto* face : mesh->faces)
            planes.push_back ({face->plane.N, face->plane.d});
    // Per vertex of the opening: the distinct normals of the flush faces it belongs to.
    std::map<const carve::mesh::Vertex<3>*, std::vector<Vec3>> moves;
    for (const auto* mesh : opening.meshes)
        for (const auto* face : mesh->faces) {
            const Vec3& n = face->plane.N;
            const bool flush = std::any_of (planes.begin (), planes.end (), [&] (const auto& p) {
                if (carve::geom::dot (p.first, n) < 1.0 - SameDirection)
                    return false;
                const carve::mesh::Edge<3>* e = face->edge;
                do {
                    if (std::fabs (carve::geom::dot (p.first, e->vert->v) + p.second) > FlushTolerance)
                        return false;
                    e = e->next;
                } while (e != face->edge);
                return true;
            });
            if (!flush)
                continue;
            const carve::mesh::Edge<3>* e = face->edge;
            do {
                auto& normals = moves[e->vert];
                if (std::none_of (normals.begin (), normals.end (),
                                  [&] (const Vec3& m) { return carve::geom::dot (m, n) >= 1.0 - SameDirection; }))
                    normals.push_back (n);
                e = e->next;
            } while (e != face->edge);
        }
    if (moves.empty ())
        return false;
    auto shift = [&] (const carve::mesh::Vertex<3>* v) {
        Vec3 d = carve::geom::VECTOR (0.0, 0.0, 0.0);
        const auto found = moves.find (v);
        if (found != moves.end ())
            for (const Vec3& n : found->second)
                d += n * OpeningOverlap;
        return d;
    };
    // Every face keeps its plane: each of its vertices moves along it (or the face moves whole,
    // along its own normal).
    for (const auto* mesh : opening.meshes)
        for (const auto* face : mesh->faces) {
            const Vec3& n = face->plane.N;
            const carve::mesh::Edge<3>* e = face->edge;
            Vec3 first = shift (e->vert);
            const double along = carve::geom::dot (n, first);
            do {
                const Vec3 d = shift (e->vert);
                if (std::fabs (carve::geom::dot (n, d) - along) > OpeningOverlap * 1e-6)
                    return false;
                e = e->next;
            } while (e != face->edge);
        }
    std::vector<std::pair<carve::mesh::Vertex<3>*, Vec3>> shifts;
    for (auto& vertex : opening.vertex_storage)
        shifts.push_back ({&vertex, shift (&vertex)});
    for (auto& [vertex, d] : shifts)
        vertex->v += d;
    for (auto* mesh : opening.meshes)
        mesh->recalc ();
    return true;
}

// The same solid rebuilt in an order that follows its coordinates only: vertices sorted, each face
// loop starting at its least vertex, faces sorted. The kernel orders what it walks by address, so
// a cut's input built in the order of the addresses a previous cut happened to use would carry
// that order on; rebuilt, the next cut starts from the same allocation order on every run.
shared_ptr<MeshSet> Canonical (const MeshSet& solid)
{
    std::vector<std::vector<Vec3>> loops;
    for (const auto* mesh : solid.meshes)
        for (const auto* face : mesh->faces) {
            std::vector<Vec3> loop;
            const carve::mesh::Edge<3>* e = face->edge;
            do {
                loop.push_back (e->vert->v);
                e = e->next;
            } while (e != face->edge);
            const auto least = std::min_element (loop.begin (), loop.end ());
            std::rotate (loop.begin (), least, loop.end ());
            loops.push_back (std::move (loop));
        }
    std::sort (loops.begin (), loops.end ());
    std::vector<Vec3> points;
    for (const auto& loop : loops)
        points.insert (points.end (), loop.begin (), loop.end ());
    std::sort (points.begin (), points.end ());
    points.erase (std::unique (points.begin (), points.end ()), points.end ());
    carve::input::PolyhedronData data;
    for (const Vec3& p : points)
        data.addVertex (p);
    for (const auto& loop : loops) {
        std::vector<int> at;
        for (const Vec3& v : loop)
            at.push_back (static_cast<int> (std::lower_bound (points.begin (), points.end (), v) - points.begin ()));
        data.addFace (at.begin (), at.end ());
    }
    return shared_ptr<MeshSet> (data.createMesh (carve::input::opts ()));
}

// `body` less `opening`, or false with `body` untouched when the kernel cannot cut it.
bool Subtract (shared_ptr<MeshSet>& body, shared_ptr<MeshSet> opening)
{
    if (!CSG_Adapter::checkMeshSetValidAndClosed (body, nullptr, nullptr) ||
        !CSG_Adapter::checkMeshSetValidAndClosed (opening, nullptr, nullptr))
        return false;
    // Far from the origin the kernel loses precision: both are moved next to it for the cut.
    const Vec3 centre = body->getAABB ().pos;
    const bool moved = centre.length2 () > 1e4;
    shared_ptr<MeshSet> a = Canonical (*body);
    opening = Canonical (*opening);
    if (!CSG_Adapter::checkMeshSetValidAndClosed (a, nullptr, nullptr) ||
        !CSG_Adapter::checkMeshSetValidAndClosed (opening, nullptr, nullptr))
        return false;
    CSG_Adapter::simplifyMesh (a, false, nullptr, nullptr);
    CSG_Adapter::simplifyMesh (opening, false, nullptr, nullptr);
    if (moved) {
        GeomUtils::applyTranslate (a, -centre);
        GeomUtils::applyTranslate (opening, -centre);
    }
    shared_ptr<MeshSet> result;
    try {
        carve::csg::CSG csg;
        result.reset (csg.compute (a.get (), opening.get (), carve::csg::CSG::A_MINUS_B, nullptr,
                                   carve::csg::CSG::CLASSIFY_EDGE));
    } catch (const OutOfMemoryException&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return false;
    }
    if (!result || result->meshes.empty () || !CSG_Adapter::checkMeshSetValidAndClosed (result, nullptr, nullptr))
        return false;
    CSG_Adapter::simplifyMesh (result, true, nullptr, nullptr);
    if (!CSG_Adapter::checkMeshSetValidAndClosed (result, nullptr, nullptr))
        return false;
    if (moved)
        GeomUtils::applyTranslate (result, centre);
    body = result;
    return true;
}

}   // namespace

std::vector<int32_t> CutOpenings (RepresentationConverter& converter, const std::shared_ptr<IfcElement>& element,
                                  const std::shared_ptr<ProductShapeData>& shape)
{
    std::vector<Opening> openings;
    for (const auto& weak : element->m_HasOpenings_inverse) {
        const auto rel = weak.lock ();
        const auto opening = rel ? rel->m_RelatedOpeningElement : nullptr;
        if (!opening || !opening->m_Representation)
            continue;
        Opening o;
        o.id = opening->m_entity_id;
        o.shape = std::make_shared<ProductShapeData> (o.id);
        if (opening->m_ObjectPlacement) {
            std::unordered_set<IfcObjectPlacement*> applied;
            converter.getPlacementConverter ()->convertIfcObjectPlacement (opening->m_ObjectPlacement, o.shape, applied,
                                                                           false);
        }
        for (const auto& representation : opening->m_Representation->m_Representations) {
            auto data = std::make_shared<RepresentationData> ();
            try {
                converter.convertIfcRepresentation (representation, data);
            } catch (const OutOfMemoryException&) {
                throw;
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
                o.converted = false;
            }
            o.shape->m_vec_representations.push_back (data);
        }
        openings.push_back (std::move (o));
    }
    std::sort (openings.begin (), openings.end (), [] (const Opening& a, const Opening& b) { return a.id < b.id; });
    openings.erase (std::unique (openings.begin (), openings.end (),
                                 [] (const Opening& a, const Opening& b) { return a.id == b.id; }),
                    openings.end ());
    std::vector<int32_t> failed;
    if (openings.empty ())
        return failed;

    carve::math::Matrix inverse;
    const double scale = converter.getUnitConverter ()->getCustomLengthFactor ();
    if (!GeomUtils::computeInverse (shape->getTransform (), inverse, 0.01 / scale)) {
        for (const Opening& o : openings)
            failed.push_back (o.id);
        return failed;
    }
    // Each opening's bodies in the element's coordinates.
    std::vector<std::vector<shared_ptr<MeshSet>>> cutters (openings.size ());
    for (size_t k = 0; k < openings.size (); ++k) {
        const carve::math::Matrix relative = inverse * openings[k].shape->getTransform ();
        for (const auto& representation : openings[k].shape->m_vec_representations)
            for (const auto& item : representation->m_vec_item_data)
                if (item)
                    for (const auto& meshSet : item->m_meshsets)
                        if (meshSet && !meshSet->meshes.empty ()) {
                            shared_ptr<MeshSet> placed (meshSet->clone ());
                            placed->transform ([&] (const Vec3& v) { return relative * v; });
                            cutters[k].push_back (placed);
                        }
        if (cutters[k].empty ())
            openings[k].converted = false;
    }
    std::vector<bool> cut (openings.size (), true);
    for (size_t k = 0; k < openings.size (); ++k)
        cut[k] = openings[k].converted;
    for (const auto& representation : shape->m_vec_representations) {
        if (!representation)
            continue;
        for (const auto& item : representation->m_vec_item_data) {
            if (!item)
                continue;
            for (auto& body : item->m_meshsets) {
                if (!body || !CSG_Adapter::checkMeshSetValidAndClosed (body, nullptr, nullptr))
                    continue;
                const shared_ptr<MeshSet> uncut (body->clone ());   // the planes flush faces are found on
                for (size_t k = 0; k < openings.size (); ++k)
                    for (const auto& cutter : cutters[k]) {
                        // Only an opening that reaches the body is cut from it.
                        if (!body->getAABB ().intersects (cutter->getAABB ()))
                            continue;
                        shared_ptr<MeshSet> extended (cutter->clone ());
                        ExtendFlushFaces (*extended, *uncut);
                        if (!Subtract (body, extended))
                            cut[k] = false;
                    }
            }
        }
    }
    for (size_t k = 0; k < openings.size (); ++k)
        if (!cut[k])
            failed.push_back (openings[k].id);
    return failed;
}

}   // namespace Import
