// One product's body through the library's geometry kernel: its body representations converted,
// placed, its openings cut, then each resulting mesh counted in planar faces.
//
// Counting planar faces (PlanarFaces.h), not the kernel's face records, is what makes the counts
// repeatable: the kernel's boolean operations (cutting openings, OpeningCuts.h) walk containers
// keyed by pointers, so how a cut face is split into face records follows where the allocator put
// things, while the solid itself does not change.
#include "IfcGeometry.h"

#include "CarveFaceInput.h"
#include "ConversionStop.h"
#include "IfcBodies.h"
#include "OpeningCuts.h"
#include "PlanarFaces.h"

#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/geometry/Carve/RepresentationConverter.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace Import {

namespace {

// The face records of one mesh set, for counting its planar faces.
int32_t PlanarFaces (const carve::mesh::MeshSet<3>& meshSet)
{
    // Each face record becomes one loop of vertex positions, taken in the order of the face's edge
    // ring, and CountPlanarFaces then works only on these loops.
    std::vector<std::vector<Point3>> records;
    for (const carve::mesh::Mesh<3>* mesh : meshSet.meshes)
        for (const carve::mesh::Face<3>* face : mesh->faces) {
            std::vector<Point3> loop;
            const carve::mesh::Edge<3>* e = face->edge;
            if (e == nullptr)
                continue;
            // The guard stops the walk after 100000 edges if the ring does not come back to
            // face->edge, so one face cannot keep the loop going without end.
            size_t guard = 0;
            do {
                loop.push_back ({e->vert->v.x, e->vert->v.y, e->vert->v.z});
                e = e->next;
            } while (e != face->edge && ++guard < 100000);
            records.push_back (std::move (loop));
        }
    return CountPlanarFaces (records);
}

// Closed mesh sets are listed before open ones for each item, so `bodies` follows that order. A
// mesh set with no planar face adds no entry.
void CountItem (const ItemShapeData& item, std::vector<int32_t>& bodies)
{
    for (const auto& meshSet : item.m_meshsets)
        if (meshSet)
            if (const int32_t n = PlanarFaces (*meshSet); n > 0)
                bodies.push_back (n);
    for (const auto& meshSet : item.m_meshsets_open)
        if (meshSet)
            if (const int32_t n = PlanarFaces (*meshSet); n > 0)
                bodies.push_back (n);
}

// `target` is Impl::messages, which Convert clears for each product. Only the first error or
// warning is kept, because later ones find the string already set.
void CollectError (void* target, shared_ptr<StatusCallback::Message> message)
{
    auto* failure = static_cast<std::string*> (target);
    if (message && failure->empty () &&
        (message->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR ||
         message->m_message_type == StatusCallback::MESSAGE_TYPE_WARNING))
        *failure = Utf8 (message->m_message_text);
}

}   // namespace

struct IfcGeometry::Impl {
    shared_ptr<BuildingModel> model;
    // Each converter gets its own settings, which the constructor adjusts before building the
    // RepresentationConverter that uses them.
    shared_ptr<GeometrySettings> settings = std::make_shared<GeometrySettings> ();
    shared_ptr<RepresentationConverter> converter;
    std::string messages;   // the first error the library reported for the product being converted
    bool keep = false;
    // Null means no stop flag: the conversion then runs to its end.
    const std::atomic<bool>* stop = nullptr;
    // Holds each converted shape while `keep` is set, so its meshes outlive Convert and
    // clearCache.
    std::vector<shared_ptr<ProductShapeData>> kept;
};

IfcGeometry::IfcGeometry (const std::shared_ptr<BuildingModel>& model, int verticesPerCircle) : impl (new Impl)
{
    impl->model = model;
    impl->settings->setNumVerticesPerCircle (verticesPerCircle);
    // A circle of 14 gives 6 per arc, and a circle of 4 gives 4, so an arc never asks for more
    // vertices than a whole circle.
    impl->settings->setMinNumVerticesPerArc (std::min (verticesPerCircle, 6));
    impl->converter = std::make_shared<RepresentationConverter> (impl->settings, model->getUnitConverter ());
    // The library reports through CollectError with &impl->messages as its target.
    impl->converter->setMessageCallBack (&impl->messages, CollectError);
}

void IfcGeometry::SetTolerance (double lengthToMetre)
{
    // Scaled to the file's unit: a millimetre file (0.001 m per unit) gets 1.5e-08. This is the
    // kernel's single global value, so it must be set before any converter runs.
    carve::setEpsilon (1.5e-05 * lengthToMetre);   // as the library's own converter sets it
}

IfcGeometry::~IfcGeometry () = default;

void IfcGeometry::KeepMeshes (bool keep)
{
    impl->keep = keep;
}

void IfcGeometry::StopWhen (const std::atomic<bool>* flag)
{
    impl->stop = flag;
}

ProductPolygons IfcGeometry::Convert (int32_t productId)
{
    ProductPolygons result;
    const auto& entities = impl->model->getMapIfcEntities ();
    const auto found = entities.find (productId);
    auto product = found == entities.end () ? nullptr : dynamic_pointer_cast<::IfcProduct> (found->second);
    if (!product) {
        result.failure = "not a product";
        return result;
    }
    // Cleared so that the reason reported below belongs to this product, not to an earlier one.
    impl->messages.clear ();
    auto shape = std::make_shared<ProductShapeData> (productId);
    shape->m_ifc_object_definition = product;
    try {
        const StopPoint stopPoint (impl->stop);   // ends before a handler below allocates its reason
        for (const auto& representation : BodyRepresentations (*product)) {
            auto data = std::make_shared<RepresentationData> ();
            impl->converter->convertIfcRepresentation (representation, data);
            shape->m_vec_representations.push_back (data);
            // The link back to the product's shape is set right after the representation data is
            // added to it.
            data->m_parent_product = shape;
        }
        shape->m_object_placement = product->m_ObjectPlacement;
        if (product->m_ObjectPlacement) {
            std::unordered_set<IfcObjectPlacement*> applied;
            impl->converter->getPlacementConverter ()->convertIfcObjectPlacement (product->m_ObjectPlacement, shape,
                                                                                  applied, false);
        }
        if (auto element = dynamic_pointer_cast<IfcElement> (product)) {
            // The library reads an opening's placement and representations without checking them.
            for (const auto& weak : element->m_HasOpenings_inverse) {
                // An expired relation, a missing opening, or an opening with no representation is
                // skipped. Missing placements and null representations are thrown here instead, so
                // the catch below turns them into this product's failure before CutOpenings reads
                // them.
                const auto rel = weak.lock ();
                const auto opening = rel ? rel->m_RelatedOpeningElement : nullptr;
                if (!opening || !opening->m_Representation)
                    continue;
                const std::string which = "its opening #" + std::to_string (opening->m_entity_id);
                if (!opening->m_ObjectPlacement)
                    throw std::runtime_error (which + " has no placement, so it cannot be cut");
                for (const auto& representation : opening->m_Representation->m_Representations)
                    if (!representation)
                        throw std::runtime_error (which + " lists a representation that is not there");
            }
            // Openings that CutOpenings reports it could not cut are listed by id, and the element
            // keeps its body uncut there.
            result.uncutOpenings = CutOpenings (*impl->converter, element, shape);
        }
        // Counting happens after placement and cutting, so the counts describe the cut solid.
        for (const auto& representation : shape->m_vec_representations)
            for (const auto& item : representation->m_vec_item_data)
                if (item)
                    CountItem (*item, result.bodies);
    } catch (const carve::exception& e) {
        // Partial counts are dropped, so a failure always comes with no bodies.
        result.bodies.clear ();
        result.failure = e.str ();
    } catch (const std::exception& e) {
        result.bodies.clear ();
        result.failure = e.what ();
    } catch (...) {
        result.bodies.clear ();
        result.failure = "the geometry library failed without a reason";
    }
    // A set stop flag outranks everything, even a failure caught above: the whole result is reset
    // to `stopped`.
    if (impl->stop != nullptr && *impl->stop) {
        result = ProductPolygons ();
        result.stopped = true;
    } else if (result.bodies.empty () && result.failure.empty ())
        result.failure = impl->messages.empty () ? "no 3D body" : impl->messages;
    // Caches are dropped after every product, so memory does not build up across a file.
    impl->converter->clearCache ();
    if (impl->keep)
        impl->kept.push_back (shape);
    return result;
}

}   // namespace Import
