// A new project file's text.
#include "ProjectFileNew.h"

#include "ImportedProject.h"
#include "ProjectFileFormat.h"
#include "ProjectFileValues.h"

namespace HostSim {

namespace {

Json NewDocument (const Project& p)
{
    Json root = Json::object ();
    // The ordered JSON type keeps insertion order, so the sections are written in this order.
    root["version"] = ProjectFileVersion;
    root["stories"] = Json::array ();
    for (const Story& s : p.stories)
        root["stories"].push_back (StoryJson (s));
    root["skipNullFloor"] = p.skipNullFloor;
    root["currentStory"] = p.currentStory;
    root["currentWindow"] = p.currentWindow;
    root["currentDatabase"] = Json{{"type", p.currentDatabase.typeID}, {"index", p.currentDatabase.index}};
    root["libParts"] = Json::array ();
    for (const LibPart& part : p.libParts)
        root["libParts"].push_back (LibPartJson (part));
    root["elements"] = Json::array ();
    // Elements go by kind and then by slot; empty slots are skipped.
    for (const auto& kind : p.elements)
        for (const auto& slot : kind.second)
            if (slot)
                root["elements"].push_back (ElementJson (*slot));
    root["selection"] = SelectionJson (p.selection);
    root["moduleData"] = Json::object ();
    for (const auto& [name, block] : p.moduleData)
        root["moduleData"][name] = BlockJson (block);
    return root;
}

void Pretty (const Json& v, size_t indent, bool forceOpen, std::string& out)
{
    std::string flat = Inline (v);
    // Scalars, empty containers and containers whose one-line form fits in 100 columns counting
    // the indent stay inline: at indent 4 a 96-character form fits, a 97-character one does not.
    // The root is always opened.
    if (!v.is_structured () || v.empty () || (!forceOpen && indent + flat.size () <= 100)) {
        out += flat;
        return;
    }
    const std::string pad (indent + 2, ' ');
    out += v.is_object () ? "{\n" : "[\n";
    bool first = true;
    for (auto it = v.begin (); it != v.end (); ++it) {
        // Each member or item goes on its own line, indented two more than its container.
        out += first ? pad : ",\n" + pad;
        first = false;
        if (v.is_object ())
            out += Json (it.key ()).dump () + ": ";
        Pretty (it.value (), indent + 2, false, out);
    }
    out += "\n" + std::string (indent, ' ') + (v.is_object () ? "}" : "]");
}

}   // namespace

std::string NewProjectText (const Project& project)
{
    // An imported project is laid out by ImportedProjectText from the same document.
    if (project.importedFrom != nullptr)
        return ImportedProjectText (*project.importedFrom, NewDocument (project));
    std::string text;
    Pretty (NewDocument (project), 0, true, text);
    // The text ends with a line end.
    return text + "\n";
}

}   // namespace HostSim
