#include "export/CsvExport.h"

#include "export/ExportText.h"

using ExportText::CsvRecord;
using ExportText::ValidUtf8;

namespace {

// The story numbers on which a kind has counted elements.
std::vector<Int32> StoriesOfKind (const CensusSnapshot& s, API_ElemTypeID type)
{
    std::vector<Int32> numbers;
    for (const SnapshotStory& story : s.stories)
        for (const SnapshotStoryKind& kind : story.kinds)
            if (kind.type == type)
                numbers.push_back (story.number);
    return numbers;
}

}   // namespace

std::string CensusCsv (const CensusSnapshot& s)
{
    std::string out = CsvRecord ({"record", "kind", "part", "unique_id", "elements", "polygons", "share_percent",
                                  "detail_level", "stories"});
    for (const SnapshotKind& kind : s.kinds)
        out += CsvRecord ({"kind", ValidUtf8 (kind.name), "", "", std::to_string (kind.elements),
                           std::to_string (kind.polygons), ExportText::Fixed (s.Share (kind.polygons), 3), "",
                           ExportText::Join (StoriesOfKind (s, kind.type), " ")});
    for (const SnapshotPart& part : s.parts)
        out += CsvRecord ({"part", ValidUtf8 (part.kind), ValidUtf8 (part.name), ValidUtf8 (part.guid),
                           std::to_string (part.placements), std::to_string (part.polygons),
                           ExportText::Fixed (s.Share (part.polygons), 3), ValidUtf8 (part.levelName),
                           ExportText::Join (part.stories, " ")});
    return out;
}

std::string StoriesCsv (const CensusSnapshot& s)
{
    std::vector<const SnapshotKind*> kinds;
    for (const SnapshotKind& kind : s.kinds)
        if (!StoriesOfKind (s, kind.type).empty ())
            kinds.push_back (&kind);

    std::vector<std::string> header = {"story_index", "story_number", "elements", "polygons"};
    for (const SnapshotKind* kind : kinds) {
        header.push_back (ValidUtf8 (kind->name) + " elements");
        header.push_back (ValidUtf8 (kind->name) + " polygons");
    }
    std::string out = CsvRecord (header);
    for (const SnapshotStory& story : s.stories) {
        std::vector<std::string> fields = {std::to_string (story.index), std::to_string (story.number),
                                           std::to_string (story.elements), std::to_string (story.polygons)};
        for (const SnapshotKind* kind : kinds) {
            Int32 elements = 0;
            Int64 polygons = 0;
            for (const SnapshotStoryKind& k : story.kinds)
                if (k.type == kind->type)
                    elements = k.elements, polygons = k.polygons;
            fields.push_back (std::to_string (elements));
            fields.push_back (std::to_string (polygons));
        }
        out += CsvRecord (fields);
    }
    return out;
}
