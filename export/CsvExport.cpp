/*
 * Builds the four CSV tables from a snapshot, each returned as one string of records made by
 * ExportText::CsvRecord. Every text taken from the project goes through Text, while numbers are
 * written with std::to_string. Shares come from CensusSnapshot::Share with three decimals, and
 * story lists are joined with blanks. The parts table appends the savings columns from
 * SavingsExport. The stories table widens its header with a pair of columns for each kind present
 * on some story, building header and rows from the same list so the two stay aligned.
 */
#include "export/CsvExport.h"

#include "export/ExportText.h"
#include "export/SavingsExport.h"

using ExportText::CsvRecord;

namespace {

// A text of the project as a field.
std::string Text (const std::string& text) { return ExportText::CsvText (ExportText::Exported (text)); }

// The story numbers on which a kind has counted elements.
std::vector<Int32> StoriesOfKind (const CensusSnapshot& s, API_ElemTypeID type)
{
    // Follows s.stories, so numbers come in the stories' order. A kind counted on no story yields
    // an empty list.
    std::vector<Int32> numbers;
    for (const SnapshotStory& story : s.stories)
        for (const SnapshotStoryKind& kind : story.kinds)
            if (kind.type == type)
                numbers.push_back (story.number);
    return numbers;
}

}   // namespace

std::string PartsCsv (const CensusSnapshot& s)
{
    std::vector<std::string> header = {"rank", "kind", "part", "unique_id", "placements", "polygons", "share_percent",
                                       "detail_level", "stories"};
    // SavingsExport::CsvFields must return as many fields as this header adds, or every part row
    // shifts against the header.
    const std::vector<std::string> levelHeader = SavingsExport::CsvHeader ();
    header.insert (header.end (), levelHeader.begin (), levelHeader.end ());
    std::string out = CsvRecord (header);
    Int32 rank = 0;
    for (const SnapshotPart& part : s.parts) {
        // rank counts from 1 in snapshot order, heaviest first.
        std::vector<std::string> fields = {std::to_string (++rank),
                                           Text (part.kind),
                                           Text (part.name),
                                           Text (part.guid),
                                           std::to_string (part.placements),
                                           std::to_string (part.polygons),
                                           ExportText::Fixed (s.Share (part.polygons), 3),
                                           Text (part.levelName),
                                           ExportText::Join (part.stories, " ")};
        const std::vector<std::string> levels = SavingsExport::CsvFields (part);
        fields.insert (fields.end (), levels.begin (), levels.end ());
        out += CsvRecord (fields);
    }
    return out;
}

std::string KindsCsv (const CensusSnapshot& s)
{
    std::string out = CsvRecord ({"kind", "elements", "polygons", "share_percent", "stories"});
    for (const SnapshotKind& kind : s.kinds)
        out += CsvRecord ({Text (kind.name), std::to_string (kind.elements), std::to_string (kind.polygons),
                           ExportText::Fixed (s.Share (kind.polygons), 3),
                           ExportText::Join (StoriesOfKind (s, kind.type), " ")});
    return out;
}

std::string StoriesCsv (const CensusSnapshot& s)
{
    std::vector<const SnapshotKind*> kinds;
    // Kinds with no counted element on any story get no columns.
    for (const SnapshotKind& kind : s.kinds)
        if (!StoriesOfKind (s, kind.type).empty ())
            kinds.push_back (&kind);

    std::vector<std::string> header = {"story_index", "story_number", "story_name", "elements", "polygons"};
    for (const SnapshotKind* kind : kinds) {
        // Kind names are project texts, so these header cells pass through Text too.
        header.push_back (Text (kind->name + " elements"));
        header.push_back (Text (kind->name + " polygons"));
    }
    std::string out = CsvRecord (header);
    for (const SnapshotStory& story : s.stories) {
        std::vector<std::string> fields = {std::to_string (story.index), std::to_string (story.number),
                                           Text (story.name), std::to_string (story.elements),
                                           std::to_string (story.polygons)};
        // Walks the kinds in the same order as the header pairs. A story without a kind writes 0
        // and 0. If a story listed a kind twice, its last entry would win.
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

std::string ElementsCsv (const CensusSnapshot& s)
{
    std::string out = CsvRecord ({"rank", "kind", "story_index", "story_number", "story_name", "unique_id", "part",
                                  "polygons", "share_percent", "ifc_global_id", "ifc_name"});
    Int32 rank = 0;
    // rank counts from 1 in the order of snapshot.elements, heaviest first.
    for (const SnapshotElement& e : s.elements)
        out += CsvRecord ({std::to_string (++rank), Text (e.kind), std::to_string (e.storyIndex),
                           std::to_string (e.storyNumber), Text (e.storyName), Text (e.uniqueId), Text (e.part),
                           std::to_string (e.polygons), ExportText::Fixed (s.Share (e.polygons), 3),
                           Text (e.ifcGlobalId), Text (e.ifcName)});
    return out;
}
