// The IFC model walk: the library reads the skeleton of the text; the relationships are read once
// into maps keyed by entity id (aggregation, containment, typing, openings, layers), then every
// product is classified, given the element it counts in, and its storey.
#include "IfcModel.h"

#include "IfcBodies.h"
#include "StepPart.h"
#include "StepText.h"

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/IFC4/include/IfcBeam.h>
#include <ifcpp/IFC4/include/IfcBuildingElementProxy.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcDiscreteAccessory.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcElementAssembly.h>
#include <ifcpp/IFC4/include/IfcFeatureElement.h>
#include <ifcpp/IFC4/include/IfcFlowTerminal.h>
#include <ifcpp/IFC4/include/IfcFooting.h>
#include <ifcpp/IFC4/include/IfcFurnishingElement.h>
#include <ifcpp/IFC4/include/IfcGeographicElement.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLightFixture.h>
#include <ifcpp/IFC4/include/IfcLogical.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcMember.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPresentationLayerAssignment.h>
#include <ifcpp/IFC4/include/IfcPresentationLayerWithStyle.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRailing.h>
#include <ifcpp/IFC4/include/IfcRamp.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentationItem.h>
#include <ifcpp/IFC4/include/IfcRepresentationMap.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSite.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabType.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcStair.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcVirtualElement.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWindow.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>

namespace Import {

namespace {

// Bounds every walk up aggregation, containment and opening hosts (storeyAbove, storeyOf and the
// element walk), so a cycle in the file ends after 256 steps.
constexpr int MaxWalk = 256;   // steps up aggregation and containment before giving up (a cycle)

using Entity = shared_ptr<BuildingEntity>;

// dynamic_cast matches subclasses too, so Is<IfcElement> holds for walls and doors. A null entity
// gives false.
template <class T> bool Is (const Entity& e)
{
    return dynamic_cast<const T*> (e.get ()) != nullptr;
}

// `shown` is true unless a styled layer says LayerOn is false.
struct Layer {
    std::string name;
    bool shown = true;
};

// Names and unique ids as the file writes them (StepText.h): attribute `k` of entity `id` read from
// the text, or the library's reading where the text gives no string (a complex instance).
class Labels {
public:
    // Holds references only: the text and the index must outlive the Labels.
    Labels (const std::string& t, const StepIndex& i) : text (t), index (i) {}

    // Finds the entity in the index and decodes its k-th string attribute from its own text. If
    // the id is not indexed or the attribute is not a string, it falls back to the library's
    // label, which is empty when null.
    template <class Label> std::string operator() (int32_t id, size_t k, const shared_ptr<Label>& library) const
    {
        const size_t at = index.Find (id);
        std::string decoded;
        if (at != StepIndex::npos) {
            const StepEntity& e = index.entities[at];
            if (StringAttribute (std::string_view (text).substr (e.begin, e.end - e.begin), k, &decoded))
                return decoded;
        }
        return LabelText (library);
    }

private:
    const std::string& text;
    const StepIndex& index;
};

// Attribute positions of the names read: IfcRoot's GlobalId and Name, a layer's Name.
constexpr size_t GlobalIdAttribute = 0, NameAttribute = 2, LayerNameAttribute = 0;

// Every map is keyed by entity id. ReadRelations fills them with emplace while walking entities in
// ascending id, so when a key appears twice the relation with the lowest id wins.
struct Relations {
    std::map<int32_t, int32_t> parent;      // aggregated part -> whole (first relation, by id)
    std::map<int32_t, int32_t> container;   // product -> spatial structure containing it
    std::map<int32_t, shared_ptr<IfcTypeObject>> type;
    std::map<int32_t, int32_t> filledOpening;        // element -> the opening it fills
    std::map<int32_t, int32_t> openingHost;          // opening -> the element it voids
    std::map<int32_t, std::vector<int32_t>> voids;   // element -> its IfcRelVoidsElement relations, by id
    std::map<int32_t, Layer> layer;                  // representation or item -> layer
};

Relations ReadRelations (const std::map<int, Entity>& entities, const Labels& label)
{
    Relations r;
    for (const auto& [id, e] : entities) {
        if (auto agg = dynamic_pointer_cast<IfcRelAggregates> (e)) {
            if (agg->m_RelatingObject)
                for (const auto& part : agg->m_RelatedObjects)
                    if (part && part->m_entity_id != agg->m_RelatingObject->m_entity_id)
                        r.parent.emplace (part->m_entity_id, agg->m_RelatingObject->m_entity_id);
        } else if (auto contained = dynamic_pointer_cast<IfcRelContainedInSpatialStructure> (e)) {
            if (contained->m_RelatingStructure)
                for (const auto& product : contained->m_RelatedElements)
                    if (product)
                        r.container.emplace (product->m_entity_id, contained->m_RelatingStructure->m_entity_id);
        } else if (auto typed = dynamic_pointer_cast<IfcRelDefinesByType> (e)) {
            if (typed->m_RelatingType)
                for (const auto& object : typed->m_RelatedObjects)
                    if (object)
                        r.type.emplace (object->m_entity_id, typed->m_RelatingType);
        } else if (auto fills = dynamic_pointer_cast<IfcRelFillsElement> (e)) {
            if (fills->m_RelatingOpeningElement && fills->m_RelatedBuildingElement)
                r.filledOpening.emplace (fills->m_RelatedBuildingElement->m_entity_id,
                                         fills->m_RelatingOpeningElement->m_entity_id);
        } else if (auto voids = dynamic_pointer_cast<IfcRelVoidsElement> (e)) {
            if (voids->m_RelatingBuildingElement && voids->m_RelatedOpeningElement) {
                r.openingHost.emplace (voids->m_RelatedOpeningElement->m_entity_id,
                                       voids->m_RelatingBuildingElement->m_entity_id);
                // Relation ids are appended in ascending order, since the entity map is walked by
                // id.
                r.voids[voids->m_RelatingBuildingElement->m_entity_id].push_back (id);
            }
        } else if (auto assignment = dynamic_pointer_cast<IfcPresentationLayerAssignment> (e)) {
            // The layer's name is read from the file's text, falling back to the library's
            // reading.
            Layer layer{label (id, LayerNameAttribute, assignment->m_Name), true};
            if (auto styled = dynamic_pointer_cast<IfcPresentationLayerWithStyle> (e))
                layer.shown = !(styled->m_LayerOn && styled->m_LayerOn->m_value == LOGICAL_FALSE);
            // Items that are not BuildingEntity objects are skipped. An item on two layers keeps
            // the assignment with the lower id.
            for (const auto& item : assignment->m_AssignedItems)
                if (auto object = dynamic_pointer_cast<BuildingEntity> (item))
                    r.layer.emplace (object->m_entity_id, layer);
        }
    }
    return r;
}

// The slab's own predefined type decides whenever it is set, even if it is not ROOF. The type
// object is asked only when the slab has none.
bool IsRoofSlab (const IfcSlab& slab, const shared_ptr<IfcTypeObject>& type)
{
    if (slab.m_PredefinedType)
        return slab.m_PredefinedType->m_enum == IfcSlabTypeEnum::ENUM_ROOF;
    auto slabType = dynamic_pointer_cast<IfcSlabType> (type);
    return slabType && slabType->m_PredefinedType && slabType->m_PredefinedType->m_enum == IfcSlabTypeEnum::ENUM_ROOF;
}

// The kind a product has on its own, before aggregation: docs/ifc-import.md's table.
Kind OwnKind (const Entity& e, const shared_ptr<IfcTypeObject>& type, bool* stair)
{
    *stair = false;
    // Spaces and sites are tested before the IfcElement check, because neither of them is an
    // element.
    if (Is<IfcSpace> (e))
        return Kind::Zone;
    if (Is<IfcSite> (e))
        return Kind::Mesh;
    // Feature elements such as openings, and virtual elements, are never counted.
    if (!Is<IfcElement> (e) || Is<IfcFeatureElement> (e) || Is<IfcVirtualElement> (e))
        return Kind::None;
    if (Is<IfcWall> (e) || Is<IfcCurtainWall> (e))
        return Kind::Wall;
    if (Is<IfcColumn> (e))
        return Kind::Column;
    if (Is<IfcBeam> (e) || Is<IfcMember> (e))
        return Kind::Beam;
    if (Is<IfcWindow> (e))
        return Kind::Window;
    if (Is<IfcDoor> (e))
        return Kind::Door;
    // A flow terminal is a lamp only when its type object is an IfcLightFixtureType. With no type,
    // as in PlanConversion, it falls through to Object.
    if (Is<IfcLightFixture> (e) ||
        (Is<IfcFlowTerminal> (e) && type && std::string (type->className ()) == "IfcLightFixtureType"))
        return Kind::Lamp;
    if (auto slab = dynamic_pointer_cast<IfcSlab> (e))
        return IsRoofSlab (*slab, type) ? Kind::Roof : Kind::Slab;
    if (Is<IfcFooting> (e) || Is<IfcCovering> (e))
        return Kind::Slab;
    if (Is<IfcRoof> (e))
        return Kind::Roof;
    if (Is<IfcGeographicElement> (e))
        return Kind::Mesh;
    // Stairs and ramps are objects too, marked with `stair` so callers can tell them apart.
    if (Is<IfcStair> (e) || Is<IfcRamp> (e)) {
        *stair = true;
        return Kind::Object;
    }
    return Kind::Object;   // furniture, proxies, accessories, terminals, railings, assemblies, others
}

// The first layer found wins, looking through the body representations in order and checking each
// representation itself before its items.
const Layer* LayerOf (const ::IfcProduct& product, const Relations& r)
{
    for (const auto& rep : BodyRepresentations (product)) {
        auto found = r.layer.find (rep->m_entity_id);
        if (found != r.layer.end ())
            return &found->second;
        for (const auto& item : rep->m_Items)
            if (item) {
                found = r.layer.find (item->m_entity_id);
                if (found != r.layer.end ())
                    return &found->second;
            }
    }
    return nullptr;
}

// The mapping source of the first mapped item among the body representations, or 0 when there is
// none.
int32_t MapSourceOf (const ::IfcProduct& product)
{
    for (const auto& rep : BodyRepresentations (product))
        for (const auto& item : rep->m_Items)
            if (auto mapped = dynamic_pointer_cast<IfcMappedItem> (item))
                if (mapped->m_MappingSource)
                    return mapped->m_MappingSource->m_entity_id;
    return 0;
}

// What the walk needs of an entity of a class: nothing, the entity, or the entity and what it
// lists directly (a layer's assigned items, by id). Of a representation's items it needs the mapped
// items (their source) and those on a layer, which the layer brings.
enum class Role : uint8_t { Unknown, None, Entity, EntityAndItems, Project };

// A new entity of the class, or null for a class the library does not know.
std::unique_ptr<BuildingEntity> Specimen (const std::string& upperClass)
{
    // The caller owns the object. It serves only as a specimen for testing the class with
    // dynamic_cast.
    return std::unique_ptr<BuildingEntity> (EntityFactory::createEntityObject (upperClass));
}

// One specimen per class: Unknown when the factory cannot build the class. Project and layer
// assignment are checked before the general list.
Role RoleOf (const std::string& upperClass)
{
    const std::unique_ptr<BuildingEntity> e = Specimen (upperClass);
    const BuildingEntity* p = e.get ();
    if (p == nullptr)
        return Role::Unknown;
    if (dynamic_cast<const IfcProject*> (p) != nullptr)
        return Role::Project;
    if (dynamic_cast<const IfcPresentationLayerAssignment*> (p) != nullptr)
        return Role::EntityAndItems;
    if (dynamic_cast<const ::IfcProduct*> (p) != nullptr || dynamic_cast<const IfcTypeObject*> (p) != nullptr ||
        dynamic_cast<const IfcProductRepresentation*> (p) != nullptr ||
        dynamic_cast<const IfcRepresentation*> (p) != nullptr ||
        dynamic_cast<const IfcRepresentationMap*> (p) != nullptr || dynamic_cast<const IfcMappedItem*> (p) != nullptr ||
        dynamic_cast<const IfcRelAggregates*> (p) != nullptr ||
        dynamic_cast<const IfcRelContainedInSpatialStructure*> (p) != nullptr ||
        dynamic_cast<const IfcRelDefinesByType*> (p) != nullptr ||
        dynamic_cast<const IfcRelFillsElement*> (p) != nullptr ||
        dynamic_cast<const IfcRelVoidsElement*> (p) != nullptr)
        return Role::Entity;
    return Role::None;
}

bool IsProductClass (const std::string& upperClass)
{
    const std::unique_ptr<BuildingEntity> e = Specimen (upperClass);
    return dynamic_cast<const ::IfcProduct*> (e.get ()) != nullptr;
}

// Why the library's reader may have dropped an entity whose text is `written`, as far as it can be
// told from the text: what its reader takes otherwise than the standard writes. Empty when unknown.
std::string WhyUnread (std::string_view written)
{
    // Walks each quoted text. A doubled quote inside it is an escaped quote and is stepped over
    // two characters at a time: in 'a''b' the text inside is a''b.
    for (size_t at = written.find ('\''); at != std::string_view::npos;) {
        size_t end = at + 1;
        while (end < written.size () &&
               !(written[end] == '\'' && (end + 1 >= written.size () || written[end + 1] != '\'')))
            end += written[end] == '\'' ? 2 : 1;
        const std::string_view inside = written.substr (at + 1, end - at - 1);
        if (inside.find ("/*") != std::string_view::npos)
            return "a text in quotes holds '/*', which the IFC library takes for the start of a comment";
        size_t backslashes = 0;
        // Counts trailing backslashes: 'C:\' ends in one, an odd count, so it is reported, while
        // 'C:\\' ends in two and is not.
        while (backslashes < inside.size () && inside[inside.size () - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 1)
            return "a text in quotes ends in a single backslash, which the IFC library takes for an escaped quote "
                   "(a backslash is written \\\\)";
        // Resumes at the next quote after the closing one, or stops at the end of the entity's
        // text.
        at = end + 1 < written.size () ? written.find ('\'', end + 1) : std::string_view::npos;
    }
    return std::string ();
}

}   // namespace

// Works class by class first, building one specimen per class index, then entity by entity using
// those tables. This is why a product's plan depends only on its class and, for a site, on whether
// it refers to a representation.
bool PlanConversion (const std::string& text, const StepIndex& index, ConversionPlan* plan, std::string* error)
{
    // By class: 0 not counted, 1 counted, 2 counted as a placement. A product's own kind depends on
    // nothing but its class, but for which of two kinds of one group (lamp or object, slab or roof).
    std::vector<uint8_t> conversion;
    std::vector<bool> project, voids, site, shape;
    for (const std::string& name : index.classes) {
        std::unique_ptr<BuildingEntity> specimen = Specimen (name);
        uint8_t c = 0;
        if (specimen != nullptr) {
            bool stair = false;
            // The released specimen is owned by `e` and freed at the end of this iteration.
            const Entity e (specimen.release ());
            // No type is passed, so a type-dependent class takes the kind it gets without a type.
            const int32_t kind = static_cast<int32_t> (OwnKind (e, nullptr, &stair));
            // Kind 0 is not counted, kinds numbered 4 to 7 are counted as placements (`simple`),
            // and every other kind is counted.
            c = kind == 0 ? 0 : kind >= 4 && kind <= 7 ? 2 : 1;
            project.push_back (Is<IfcProject> (e));
            voids.push_back (Is<IfcRelVoidsElement> (e));
            site.push_back (Is<IfcSite> (e));
            shape.push_back (Is<IfcProductRepresentation> (e));
        } else {
            project.push_back (false);
            voids.push_back (false);
            site.push_back (false);
            shape.push_back (false);
        }
        conversion.push_back (c);
    }
    ConversionPlan result;
    std::vector<uint32_t> projects;
    // Maps an entity's index to its position in result.products. It stays valid only until the
    // products are sorted below, which is why voids are gathered first.
    std::vector<size_t> slot (index.entities.size (), SIZE_MAX);   // in result.products
    for (uint32_t at = 0; at < index.entities.size (); ++at) {
        const StepEntity& e = index.entities[at];
        // A site counts only with a body of its own: one without a representation is left out.
        auto represented = [&] {
            // True when the site refers directly to any IfcProductRepresentation.
            for (uint32_t r = e.firstReference; r < e.firstReference + e.referenceCount; ++r)
                if (shape[index.entities[index.references[r]].classIndex])
                    return true;
            return false;
        };
        if (conversion[e.classIndex] != 0 && (!site[e.classIndex] || represented ())) {
            slot[at] = result.products.size ();
            result.products.push_back ({e.id, conversion[e.classIndex] == 2, {}});
        }
        if (project[e.classIndex])
            projects.push_back (at);
    }
    // A relation voiding an element refers to it, to the opening and to its owner's history: of
    // these only the element is converted.
    for (const StepEntity& e : index.entities)
        if (voids[e.classIndex])
            for (uint32_t r = e.firstReference; r < e.firstReference + e.referenceCount; ++r)
                if (const size_t s = slot[index.references[r]]; s != SIZE_MAX)
                    result.products[s].voids.push_back (e.id);
    // Sorted so voids are listed in ascending id, the same order IfcModel::Read gives p.voids.
    for (ProductToConvert& p : result.products)
        std::sort (p.voids.begin (), p.voids.end ());
    // Products are sorted by id so the importer can find them with lower_bound.
    std::sort (result.products.begin (), result.products.end (),
               [] (const ProductToConvert& a, const ProductToConvert& b) { return a.id < b.id; });
    // Only the projects and what they reach are read, to learn the chosen project and the length
    // unit. With no project, both keep the plan's defaults.
    if (!projects.empty ()) {
        StepPart part (text, index);
        const std::shared_ptr<BuildingModel> library = IfcModel::ReadPart (part.Closure (projects), error);
        if (library == nullptr)
            return false;
        if (const shared_ptr<IfcProject> chosen = library->getIfcProject ())
            result.project = index.Find (chosen->m_entity_id);
        if (library->getUnitConverter ())
            result.lengthToMetre = library->getUnitConverter ()->getLengthInMeterFactor ();
    }
    *plan = std::move (result);
    return true;
}

// Loads the text into a new model. Errors the reader reports are collected. With `errors` null,
// the first collected error fails the read; otherwise all are handed back and the model is still
// returned.
std::shared_ptr<BuildingModel> IfcModel::ReadPart (std::string text, std::string* error, std::vector<ReadError>* errors)
{
    auto model = std::make_shared<BuildingModel> ();
    // The reader reports what it could not read through its callback and goes on without it.
    std::vector<ReadError> found;
    auto collect = [] (void* target, shared_ptr<StatusCallback::Message> m) {
        // Warnings are ignored. Messages about ids not found or unknown classes are dropped too.
        if (!m || m->m_message_type != StatusCallback::MESSAGE_TYPE_ERROR)
            return;
        std::string text = Utf8 (m->m_message_text);
        if (text.find ("not found") != std::string::npos || text.find ("unknown IFC entity") != std::string::npos)
            return;
        for (char& c : text)
            c = static_cast<unsigned char> (c) < 0x20 ? ' ' : c;
        while (!text.empty () && text.back () == ' ')
            text.pop_back ();
        int32_t id = m->m_entity != nullptr ? m->m_entity->m_entity_id : 0;
        // "#24=IfcExtrudedAreaSolid: bad value" becomes "bad value", and the id becomes 24 if the
        // message had no entity.
        if (const size_t colon = text.find (": ");
            text.rfind ('#', 0) == 0 && colon != std::string::npos && text.find ('=') < colon) {
            // "#24=IfcExtrudedAreaSolid: ", which the caller says its own way
            if (id == 0)
                id = static_cast<int32_t> (std::strtol (text.c_str () + 1, nullptr, 10));
            text.erase (0, colon + 2);
        }
        static_cast<std::vector<ReadError>*> (target)->push_back (
            {id, text.empty () ? "an error without a text" : text});
    };
    try {
        ReaderSTEP reader;
        reader.setMessageCallBack (&found, collect);
        // An exception from the reader fails the whole read, with its text as the reason.
        reader.loadModelFromString (text, model);
    } catch (const std::exception& e) {
        *error = std::string ("the IFC library could not read it: ") + e.what ();
        return nullptr;
    }
    if (errors != nullptr)
        *errors = std::move (found);
    else if (!found.empty ()) {
        *error = "the IFC library could not read it: " + found.front ().message;
        return nullptr;
    }
    return model;
}

std::unique_ptr<IfcModel> IfcModel::Read (const std::string& text, const StepIndex& index, std::string* error)
{
    std::unique_ptr<IfcModel> result (new IfcModel);
    // The skeleton: the entities of the classes the walk reads, what layers list, and the project
    // with everything it refers to (units, contexts).
    std::vector<Role> roles;
    roles.reserve (index.classes.size ());
    for (const std::string& name : index.classes)
        roles.push_back (RoleOf (name));
    const auto& indexed = index.entities;
    // Marks which indexed entities go into the text handed to the library.
    std::vector<bool> member (indexed.size (), false);
    std::vector<uint32_t> projects;
    for (uint32_t at = 0; at < indexed.size (); ++at) {
        const StepEntity& e = indexed[at];
        switch (roles[e.classIndex]) {
        case Role::Unknown:
            // Unknown classes are listed as unread here and never handed to the library.
            result->unread.push_back (at);
            break;
        case Role::None:
            break;
        case Role::Project:
            projects.push_back (at);
            break;
        case Role::EntityAndItems:
            // A layer assignment brings in every entity it refers to directly, so its items are
            // read with it.
            for (uint32_t r = e.firstReference; r < e.firstReference + e.referenceCount; ++r)
                member[index.references[r]] = true;
            member[at] = true;
            break;
        case Role::Entity:
            member[at] = true;
            break;
        }
    }
    StepPart part (text, index);
    // Everything the projects reach is added, such as units and contexts.
    for (const uint32_t at : part.Reach (projects))
        member[at] = true;
    std::shared_ptr<BuildingModel> library = ReadPart (part.Subset (member), error);
    if (library == nullptr)
        return nullptr;
    {
        const auto& read = library->getMapIfcEntities ();
        // Members of known classes that the library did not keep are added to the unread list.
        // Sorting merges them with the unknown ones, which were added earlier in index order.
        for (uint32_t at = 0; at < indexed.size (); ++at)
            if (member[at] && roles[indexed[at].classIndex] != Role::Unknown && read.count (indexed[at].id) == 0)
                result->unread.push_back (at);
        std::sort (result->unread.begin (), result->unread.end ());
    }
    // What was meant to be read and was not: a product (storeys are products) of a class the
    // library knows, dropped by its reader. Such a file is refused, naming the first and why.
    {
        std::vector<bool> product;
        for (const std::string& name : index.classes)
            product.push_back (IsProductClass (name));
        size_t missed = 0, first = StepIndex::npos;
        for (const uint32_t at : result->unread)
            if (roles[indexed[at].classIndex] != Role::Unknown && product[indexed[at].classIndex]) {
                // `unread` is sorted, so `first` is the lowest-indexed dropped product.
                first = missed++ == 0 ? at : first;
            }
        if (missed != 0) {
            // The cause is in its own text, or in the text the library read just before it.
            const StepEntity& e = indexed[first];
            size_t from = first;
            // Steps back over entities not handed to the library to find the one read just before.
            // With members at 5 and 8 and first = 8, `from` ends at 6, and the text searched
            // starts at entity 5.
            while (from > 0 && !member[from - 1])
                --from;
            const size_t start = from > 0 ? indexed[from - 1].begin : e.begin;
            const std::string why = WhyUnread (std::string_view (text).substr (start, e.end - start));
            *error = "line " + std::to_string (e.line) + ", #" + std::to_string (e.id) + " " + index.ClassOf (e) +
                     ": the IFC library could not read this product" + (why.empty () ? std::string () : ": " + why) +
                     (missed > 1 ? " (" + std::to_string (missed) + " products and storeys not read in all)" : "");
            return nullptr;
        }
    }
    BuildingModel& model = *library;
    if (const shared_ptr<IfcProject> project = model.getIfcProject ())
        result->project = index.Find (project->m_entity_id);
    if (model.getUnitConverter ())
        result->lengthToMetre = model.getUnitConverter ()->getLengthInMeterFactor ();
    const std::map<int, Entity>& entities = model.getMapIfcEntities ();
    const Labels label (text, index);
    if (const shared_ptr<IfcProject> project = model.getIfcProject ())
        result->projectName = label (project->m_entity_id, NameAttribute, project->m_Name);
    const Relations r = ReadRelations (entities, label);

    auto entity = [&] (int32_t id) -> Entity {
        const auto found = entities.find (id);
        return found == entities.end () ? nullptr : found->second;
    };

    // Storeys, by elevation then id.
    for (const auto& [id, e] : entities)
        if (auto storey = dynamic_pointer_cast<IfcBuildingStorey> (e)) {
            IfcStorey s;
            s.id = id;
            s.globalId = label (id, GlobalIdAttribute, storey->m_GlobalId);
            s.name = label (id, NameAttribute, storey->m_Name);
            // Converted to metres and rounded: 3000.0004 mm gives 3.0000004 m, then 3000000.4 µm,
            // rounded to 3000000, which is 3.0 m.
            if (storey->m_Elevation)
                s.elevation = std::round (storey->m_Elevation->m_value * result->lengthToMetre * 1e6) /
                              1e6;   // to the micrometre
            result->storeys.push_back (s);
        }
    // A stable sort keeps storeys of equal elevation in id order, the order the entity map gave.
    std::stable_sort (result->storeys.begin (), result->storeys.end (),
                      [] (const IfcStorey& a, const IfcStorey& b) { return a.elevation < b.elevation; });
    std::set<int32_t> storeyIds;
    for (const IfcStorey& s : result->storeys)
        storeyIds.insert (s.id);

    auto typeOf = [&] (int32_t id) -> shared_ptr<IfcTypeObject> {
        const auto found = r.type.find (id);
        return found == r.type.end () ? nullptr : found->second;
    };
    auto kindOf = [&] (int32_t id, bool* stair) {
        const Entity e = entity (id);
        return e ? OwnKind (e, typeOf (id), stair) : Kind::None;
    };
    // The storey above a spatial structure element (a space's storey), 0 when none.
    auto storeyAbove = [&] (int32_t id) {
        // Walks up aggregation from a spatial element until it meets a storey.
        for (int step = 0; step < MaxWalk && id != 0; ++step) {
            if (storeyIds.count (id) != 0)
                return id;
            const auto up = r.parent.find (id);
            id = up == r.parent.end () ? 0 : up->second;
        }
        return 0;
    };
    // Tries containment first, then aggregation, then a filled opening's host. A door filling
    // opening O, which voids wall W, continues from W.
    auto storeyOf = [&] (int32_t id) {
        for (int step = 0; step < MaxWalk && id != 0; ++step) {
            const auto in = r.container.find (id);
            if (in != r.container.end ())
                return storeyAbove (in->second);
            const auto up = r.parent.find (id);
            if (up != r.parent.end ()) {
                // A part aggregated directly into a storey takes that storey.
                if (storeyIds.count (up->second) != 0)
                    return up->second;
                id = up->second;
                continue;
            }
            const auto fills = r.filledOpening.find (id);
            const auto host =
                fills == r.filledOpening.end () ? r.openingHost.end () : r.openingHost.find (fills->second);
            id = host == r.openingHost.end () ? 0 : host->second;
        }
        return 0;
    };

    for (const auto& [id, e] : entities) {
        auto product = dynamic_pointer_cast<::IfcProduct> (e);
        if (!product)
            continue;
        bool stair = false;
        Kind kind = kindOf (id, &stair);
        if (kind == Kind::None)
            continue;
        // The element it counts in: the topmost counted element it is aggregated into.
        int32_t element = id;
        // Climbs aggregation while the whole is an element of a counted kind, taking the whole's
        // kind and stair flag. A member in a stair thus counts in the stair as an Object with
        // `stair` set. The climb stops at a non-element whole such as a storey.
        for (int step = 0, up = id; step < MaxWalk; ++step) {
            const auto parent = r.parent.find (up);
            if (parent == r.parent.end ())
                break;
            const Entity whole = entity (parent->second);
            bool wholeStair = false;
            const Kind wholeKind = whole && Is<IfcElement> (whole) ? kindOf (parent->second, &wholeStair) : Kind::None;
            if (wholeKind == Kind::None)
                break;
            element = up = parent->second;
            kind = wholeKind;
            stair = wholeStair;
        }
        ProductInfo p;
        p.id = id;
        p.ifcClass = product->className ();
        p.globalId = label (id, GlobalIdAttribute, product->m_GlobalId);
        p.name = label (id, NameAttribute, product->m_Name);
        p.kind = kind;
        p.stair = stair;
        p.element = element;
        p.storey = storeyOf (id);
        if (const auto type = typeOf (id)) {
            p.type = type->m_entity_id;
            p.typeGlobalId = label (type->m_entity_id, GlobalIdAttribute, type->m_GlobalId);
            p.typeName = label (type->m_entity_id, NameAttribute, type->m_Name);
            p.typeClass = type->className ();
        }
        p.mapSource = MapSourceOf (*product);
        if (const auto v = r.voids.find (id); v != r.voids.end ())
            p.voids = v->second;
        if (const Layer* layer = LayerOf (*product, r)) {
            p.layer = layer->name;
            p.layerShown = layer->shown;
        }
        // True when the product has at least one body representation, chosen the same way the
        // geometry converter chooses it.
        p.hasBody = !BodyRepresentations (*product).empty ();
        // A site counts only with a body of its own.
        if (Is<IfcSite> (e) && !p.hasBody)
            continue;
        result->products.push_back (std::move (p));
    }
    // The library's model is kept as the skeleton until the caller resets it.
    result->skeleton = std::move (library);
    return result;
}

}   // namespace Import
