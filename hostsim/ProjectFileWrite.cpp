// The project file's text for a save: a new document (ProjectFileNew.h), or the loaded text with
// the edits of what changed (ProjectFileChanges.h) written in pieces.
#include "ProjectFileWrite.h"

#include "ProjectFileChanges.h"
#include "ProjectFileNew.h"
#include "ProjectFileRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace HostSim {

bool WriteProjectText (const Project& project, const TextSink& sink, const SaveProgress& progress)
{
    // An empty loaded text means a project made in code: the whole document is built first and
    // goes to the sink as one piece.
    if (project.fileText.empty ()) {
        std::string text;
        try {
            text = NewProjectText (project);
        } catch (const nlohmann::json::exception& e) {
            throw SaveError{e.what ()};
        }
        return sink (text);
    }
    Edits edits;
    // Every way the edits can fail becomes a SaveError before any piece is written, so a failed
    // read never leaves the sink holding part of a file.
    try {
        edits = LoadedTextEdits (project, progress);
    } catch (const nlohmann::json::exception& e) {
        throw SaveError{e.what ()};
    } catch (const LoadError& e) {
        throw SaveError{"the loaded text no longer reads: " + e.message};
    } catch (const JsonFault&) {
        throw SaveError{"the loaded text no longer reads"};
    }
    SortEdits (edits);
    const std::string_view t = project.fileText.view ();
    // Copies go out in pieces of at most 1 MiB (1 << 20 bytes).
    constexpr size_t Piece = size_t (1) << 20;
    size_t at = 0;
    auto copy = [&] (size_t end) {
        while (at < end) {
            const size_t n = std::min (Piece, end - at);
            if (!sink (t.substr (at, n)))
                return false;
            at += n;
            if (progress)
                progress (0.8 + 0.2 * static_cast<double> (at) / static_cast<double> (t.size ()));
        }
        return true;
    };
    // The edits are taken in sorted order: the old text is copied up to the edit, its replacement
    // is written, and its `length` old bytes are skipped; an empty replacement only deletes.
    for (const Edit& e : edits) {
        if (!copy (e.at) || (!e.text.empty () && !sink (e.text)))
            return false;
        at = e.at + e.length;
    }
    // Copies the old text after the last edit.
    return copy (t.size ());
}

}   // namespace HostSim
