// HostSim::LibPart: a library part of the stand-in host's project, its parameters and the polygon
// counts of the bodies its placements get. Owned by the Project (Project::libParts).
//
// What defines a placement's model (the parameters, the detail parameter, the bodies per detail
// value and the fixed bodies) is read through const accessors and changed only through the Edit
// and Set accessors. The part keeps the bodies of a placement that keeps the part's default
// detail value, worked out on first use and held in the record's first cache line (records are
// aligned to lines), so that walking a model of many placements over many parts reads one line
// per placement, not the parameter list and the map behind it. Every Edit or Set accessor forgets
// them; a reference an Edit accessor hands out is for the edit at hand (writing through it after
// a later 3D query would leave the kept bodies stale). Copies keep their own counts; a moved-from
// part forgets them. Host main thread only: the kept bodies are filled in by const reads.
#pragma once

#include "BodyCounts.h"
#include "api/APIdefs.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace HostSim {

// One parameter of a library part: its declaration and default value.
struct ParamDef {
    std::string name;
    Int32 type = API_ParTextType;         // 12 text; other codes are numeric kinds
    Int16 typeMod = 0;                    // 0 single value, otherwise an array
    std::string text;                     // default value of a text parameter
    double number = 0.0;                  // default value of a numeric parameter
    std::vector<std::string> valueList;   // offered texts of a text parameter (may be empty)
};

class alignas (64) LibPart {
public:
    using BodiesByValueMap = std::map<std::string, std::vector<Int32>>;

    const std::vector<ParamDef>& Params () const { return params; }
    // The parameter whose value picks the bodies; empty when none does.
    const std::string& DetailParam () const { return detailParam; }
    // The polygon counts of the bodies per value text of the detail parameter.
    const BodiesByValueMap& BodiesByValue () const { return bodiesByValue; }
    // The bodies of a value without an entry, or of every placement when there is no detail parameter.
    const std::vector<Int32>& Bodies () const { return bodies; }

    std::vector<ParamDef>& EditParams ();
    void SetDetailParam (std::string name);
    BodiesByValueMap& EditBodiesByValue ();
    std::vector<Int32>& EditBodies ();

    // The bodies of a placement whose detail value is `value`.
    const std::vector<Int32>& BodiesFor (const std::string& value) const;
    // The bodies of a placement that keeps the part's default detail value (the default text of
    // the detail parameter); worked out on first use, then kept until the part is edited.
    const BodyCounts& DefaultBodies () const;

private:
    // The kept default bodies (a copy of the counts, so no part's points into another's): first,
    // in the record's first cache line.
    struct Kept {
        Kept () = default;
        Kept (const Kept&) = default;
        Kept& operator= (const Kept&) = default;
        Kept (Kept&& other) noexcept : known (other.known), counts (std::move (other.counts)) { other.known = false; }
        Kept& operator= (Kept&& other) noexcept
        {
            known = other.known;
            counts = std::move (other.counts);
            other.known = false;
            return *this;
        }

        bool known = false;
        BodyCounts counts;
    };
    mutable Kept kept;

public:
    Int32 index = 0;    // from 1
    std::string guid;   // unique-ID text
    std::string name;

private:
    std::vector<ParamDef> params;
    std::string detailParam;
    BodiesByValueMap bodiesByValue;
    std::vector<Int32> bodies;
};

}   // namespace HostSim
