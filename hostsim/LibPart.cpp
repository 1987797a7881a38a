/*
 * Keeps a library part's model together with a cache of its default-detail bodies. Every Edit and
 * Set accessor resets the cache before giving access, and DefaultBodies refills it on the next
 * read.
 */
#include "LibPart.h"

namespace HostSim {

std::vector<ParamDef>& LibPart::EditParams ()
{
    kept = Kept ();
    return params;
}

void LibPart::SetDetailParam (std::string name)
{
    kept = Kept ();
    detailParam = std::move (name);
}

LibPart::BodiesByValueMap& LibPart::EditBodiesByValue ()
{
    kept = Kept ();
    return bodiesByValue;
}

std::vector<Int32>& LibPart::EditBodies ()
{
    kept = Kept ();
    return bodies;
}

const std::vector<Int32>& LibPart::BodiesFor (const std::string& value) const
{
    // Without a detail parameter, every value reads the fixed bodies.
    if (detailParam.empty ())
        return bodies;
    auto byValue = bodiesByValue.find (value);
    return byValue != bodiesByValue.end () ? byValue->second : bodies;
}

const BodyCounts& LibPart::DefaultBodies () const
{
    // If no parameter has the detail parameter's name, the fixed bodies are what gets kept.
    if (!kept.known) {
        const std::vector<Int32>* chosen = &bodies;
        if (!detailParam.empty ()) {
            for (const ParamDef& param : params) {
                if (param.name == detailParam) {
                    chosen = &BodiesFor (param.text);
                    break;
                }
            }
        }
        // Copied, so the kept counts never point into the part's own vectors.
        kept.counts = *chosen;
        kept.known = true;
    }
    return kept.counts;
}

}   // namespace HostSim
