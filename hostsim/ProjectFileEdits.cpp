// Edits of the loaded text of a project file.
#include "ProjectFileEdits.h"

#include <algorithm>

namespace HostSim {

// With two or more items the text already between the first two is reused as it stands, such as
// ",\n    ".
std::string ItemSeparator (std::string_view t, const Layout& l)
{
    if (l.items.size () >= 2)
        return std::string (t.substr (l.items[0].end, l.items[1].begin - l.items[0].end));
    // With at most one item, the separator is built from the gap after the opening bracket: "{\n
    // \"a\": 1}" gives ",\n  ", and a gap with no line break gives ", ".
    const size_t first = l.items.empty () ? l.close : l.items[0].begin;
    const std::string_view gap = t.substr (l.open + 1, first - l.open - 1);
    const size_t line = gap.rfind ('\n');
    return line == std::string_view::npos ? ", " : "," + std::string (gap.substr (line));
}

void EditItems (std::string_view t, const Layout& l, const std::vector<bool>& keep,
                const std::vector<std::string>& added, Edits& out)
{
    const size_t n = l.items.size ();
    size_t first = 0;
    // Finds the first kept item, which is where the kept run starts.
    while (first < n && !keep[first])
        ++first;
    size_t last = first;
    if (first == n) {
        // Nothing kept: one removal from the first item's start to the last item's end, leaving
        // the brackets and the space inside them.
        if (n > 0)
            out.push_back ({l.items[0].begin, l.items[n - 1].end - l.items[0].begin, {}});
    } else {
        // Dropped items before the first kept one go from the first item's start, so the kept one
        // takes their place and indent.
        if (first > 0)
            out.push_back ({l.items[0].begin, l.items[first].begin - l.items[0].begin, {}});
        for (size_t i = first + 1; i < n; ++i) {
            if (keep[i])
                last = i;
            else
                out.push_back ({l.items[i - 1].end, l.items[i].end - l.items[i - 1].end, {}});
        }
    }
    if (added.empty ())
        return;
    const std::string separator = ItemSeparator (t, l);
    std::string text;
    for (const std::string& item : added) {
        // Every added item gets a separator before it, except the first when no item is kept.
        if (!text.empty () || first < n)
            text += separator;
        text += item;
    }
    // After the last kept item; with none kept, at the first item's start, where the zero-length
    // addition sorts before the removal; in an empty container, just after the bracket.
    const size_t at = first < n ? l.items[last].end : n > 0 ? l.items[0].begin : l.open + 1;
    out.push_back ({at, 0, std::move (text)});
}

void SortEdits (Edits& edits)
{
    std::stable_sort (edits.begin (), edits.end (), [] (const Edit& a, const Edit& b) {
        // The sort is stable, so edits with the same place and length keep the order in which they
        // were pushed.
        return a.at != b.at ? a.at < b.at : a.length < b.length;   // an addition before a removal there
    });
}

std::string ApplyEdits (std::string_view t, size_t begin, size_t end, Edits edits)
{
    SortEdits (edits);
    std::string out;
    size_t at = begin;
    for (const Edit& e : edits) {
        // Copies the text up to each edit; the edits must lie within [begin, end) and not overlap.
        out.append (t.substr (at, e.at - at));
        out += e.text;
        at = e.at + e.length;
    }
    out.append (t.substr (at, end - at));
    return out;
}

}   // namespace HostSim
