#include "Project.h"

namespace HostSim {

Element* Project::FindElement (API_ElemTypeID type, Int32 index)
{
    auto it = elements.find (type);
    if (it == elements.end () || index < 1 || static_cast<size_t> (index) > it->second.size ())
        return nullptr;
    // Walks go through a kind's elements in index order, and a model of a million elements is far
    // larger than the cache: the element sixteen places on, and the library part of the placement
    // eight places on, are asked for ahead, once per element found.
    auto& slots = it->second;
    const size_t at = static_cast<size_t> (index - 1);
    auto& slot = slots[at];
    if (readAheadFrom != &slot) {
        readAheadFrom = &slot;
        if (at + 16 < slots.size ())
            __builtin_prefetch (&slots[at + 16]);
        if (at + 8 < slots.size ()) {
            const auto& soon = slots[at + 8];
            if (soon && soon->libInd >= 1 && static_cast<size_t> (soon->libInd) <= libParts.size ())
                __builtin_prefetch (&libParts[static_cast<size_t> (soon->libInd - 1)]);
        }
    }
    return slot ? &*slot : nullptr;
}

const Element* Project::FindElement (API_ElemTypeID type, Int32 index) const
{
    return const_cast<Project*> (this)->FindElement (type, index);
}

LibPart* Project::FindLibPart (Int32 index)
{
    if (index < 1 || static_cast<size_t> (index) > libParts.size ())
        return nullptr;
    return &libParts[static_cast<size_t> (index - 1)];
}

Element& Project::AddElement (Element element)
{
    auto& slots = elements[element.type];
    if (element.index <= 0)
        element.index = static_cast<Int32> (slots.size ()) + 1;
    if (slots.size () < static_cast<size_t> (element.index))
        slots.resize (static_cast<size_t> (element.index));
    auto& slot = slots[static_cast<size_t> (element.index - 1)];
    slot = std::move (element);
    return *slot;
}

LibPart& Project::AddLibPart (LibPart part)
{
    part.index = static_cast<Int32> (libParts.size ()) + 1;
    libParts.push_back (std::move (part));
    return libParts.back ();
}

}   // namespace HostSim
