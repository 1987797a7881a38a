// Edits of the loaded text of a project file: a piece replaced by another text (a removal when
// that text is empty, an addition when the piece is empty), and items removed from or added to an
// object or array with the text around them kept. Internal to the saver. Pure; nothing fails.
#pragma once

#include "ProjectFileLayout.h"

#include <string>
#include <string_view>
#include <vector>

namespace HostSim {

struct Edit {
    size_t at, length;
    std::string text;
};
using Edits = std::vector<Edit>;

// The text between the first two items (",\n    "), or what a second item would get.
std::string ItemSeparator (std::string_view t, const Layout& l);

// Removes the items not kept and adds `added` (item texts) after the last kept one, each with the
// separator the text already uses.
void EditItems (std::string_view t, const Layout& l, const std::vector<bool>& keep,
                const std::vector<std::string>& added, Edits& out);

// In the order the text is written: by place, an addition before a removal at the same place.
void SortEdits (Edits& edits);

// The text of [begin, end) with the edits (all within it) made.
std::string ApplyEdits (std::string_view t, size_t begin, size_t end, Edits edits);

}   // namespace HostSim
