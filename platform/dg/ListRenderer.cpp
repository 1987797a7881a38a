/*
 * Renders a list box's state as plain text, one line per row. LayOut first scans every row to find
 * how much each non-truncating tab must grow and where each column then starts, so all rows share
 * one layout. RenderRow splits each drawn cell into characters, fits it to its column's width and
 * copies it into a line of glyphs at its column. RenderList adds the selection mark and a
 * right-aligned row number to each line. The ListBox overload only looks up the item's state and
 * hands it to the ItemState overload.
 */
#include "ListRenderer.h"

#include "ListBox.h"
#include "ListBoxState.h"

#include <algorithm>

namespace DG {

namespace {

using Glyphs = std::vector<std::string>;

// The text cut into characters (UTF-8 sequences stay whole; a stray byte is one character).
Glyphs Split (const std::string& text)
{
    Glyphs out;
    // A byte whose top two bits are 10 is a UTF-8 continuation byte, so it joins the character
    // before it; for example the two bytes 0xC3 0xA9 become one glyph.
    for (size_t i = 0; i < text.size ();) {
        size_t n = 1;
        while (i + n < text.size () && (static_cast<unsigned char> (text[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back (text.substr (i, n));
        i += n;
    }
    return out;
}

// `glyphs` fitted into `width` characters by the tab's truncation and justification.
Glyphs Fit (Glyphs glyphs, size_t width, Int32 truncation, Int32 justification)
{
    // Only text longer than the width is cut; EndTruncate keeps width - 1 glyphs and adds "…", so
    // "abcdefg" in width 5 becomes "abcd…".
    if (glyphs.size () > width) {
        if (truncation == ListBox::EndTruncate) {
            glyphs.resize (width - 1);
            glyphs.push_back ("…");
        } else if (truncation == ListBox::MiddleTruncate) {
            // The head takes the rounded-down half and the tail the rest minus the ellipsis: width
            // 6 gives head 3 and tail 2, so "abcdefgh" becomes "abc…gh".
            const size_t head = width / 2;
            const size_t tail = width - 1 - head;
            Glyphs cut (glyphs.begin (), glyphs.begin () + static_cast<std::ptrdiff_t> (head));
            cut.push_back ("…");
            cut.insert (cut.end (), glyphs.end () - static_cast<std::ptrdiff_t> (tail), glyphs.end ());
            glyphs = cut;
        } else {
            // A NoTruncate tab never reaches this cut, because LayOut widens it to one more than
            // its longest text.
            glyphs.resize (width);
        }
    }
    // After the cuts the glyphs never exceed the width, so spare cannot wrap. Left justification
    // adds no padding, and Center rounds down, so spare 5 puts 2 blanks before the text.
    const size_t spare = width - glyphs.size ();
    size_t pad = 0;
    if (justification == ListBox::Right)
        pad = spare;
    else if (justification == ListBox::Center)
        pad = spare / 2;
    glyphs.insert (glyphs.begin (), pad, " ");
    return glyphs;
}

// The cell's text as shown: its icon's glyph, a blank, its text.
std::string CellContent (const ListCell& cell)
{
    // The blank goes in only when there is both a glyph and text, so an icon alone or text alone
    // gets no stray space.
    std::string content = cell.icon.GetGlyph ();
    if (!content.empty () && !cell.text.empty ())
        content += " ";
    content += cell.text;
    return content;
}

bool Drawn (const ListTabField& tab, const ListCell& cell)
{
    // A cell is drawn only when its tab has a positive width, starts at a non-negative pixel, and
    // the cell has text or an icon.
    return tab.end > tab.begin && tab.begin >= 0 && !(cell.text.empty () && cell.icon.IsEmpty ());
}

// Pixels become characters by rounding down: begin 70 gives column 10, and a 10-pixel tab is 1
// character wide. The width is at least 1, so Fit always has room for the ellipsis.
size_t ColumnOf (const ListTabField& tab) { return static_cast<size_t> (tab.begin / ListPixelsPerChar); }
size_t WidthOf (const ListTabField& tab)
{
    return std::max<size_t> (1, static_cast<size_t> ((tab.end - tab.begin) / ListPixelsPerChar));
}

// How far each tab's column is widened: a tab that does not truncate shows its widest text whole,
// and the tabs to its right move over by as much, in every row, so the columns stay aligned.
struct Layout {
    std::vector<size_t> column, width;
};

Layout LayOut (const ListState& list)
{
    const size_t tabs = list.tabs.size ();
    std::vector<size_t> extra (tabs, 0);
    for (const ListRow& row : list.rows)
        for (size_t t = 0; t < tabs && t < row.cells.size (); ++t) {
            const ListTabField& tab = list.tabs[t];
            if (tab.truncation != ListBox::NoTruncate || !Drawn (tab, row.cells[t]))
                continue;
            // A width of 4 with 6 characters of content gives extra 3: two to show the text whole
            // and one blank as a separator.
            const size_t length = Split (CellContent (row.cells[t])).size ();
            if (length > WidthOf (tab))   // one blank more keeps it apart from the column before
                extra[t] = std::max (extra[t], length - WidthOf (tab) + 1);
        }
    Layout layout;
    for (size_t t = 0; t < tabs; ++t) {
        size_t shift = 0;
        // The shift adds up the extra of every tab that begins further left by pixel position, not
        // by index, so tabs listed out of order still move correctly.
        for (size_t k = 0; k < tabs; ++k)
            if (list.tabs[k].begin < list.tabs[t].begin)
                shift += extra[k];
        layout.column.push_back (ColumnOf (list.tabs[t]) + shift);
        layout.width.push_back (WidthOf (list.tabs[t]) + extra[t]);
    }
    return layout;
}

std::string RenderRow (const ListState& list, const Layout& layout, const ListRow& row)
{
    Glyphs line;
    // Cells beyond the tabs and tabs beyond the row's cells are skipped.
    for (size_t t = 0; t < list.tabs.size () && t < row.cells.size (); ++t) {
        const ListTabField& tab = list.tabs[t];
        const ListCell& cell = row.cells[t];
        if (!Drawn (tab, cell))
            continue;
        const size_t column = layout.column[t];
        const Glyphs fitted = Fit (Split (CellContent (cell)), layout.width[t], tab.truncation, tab.justification);
        // The line grows with blanks, so gaps between columns read as spaces; a later tab that
        // overlaps an earlier one overwrites it.
        if (line.size () < column + fitted.size ())
            line.resize (column + fitted.size (), " ");
        std::copy (fitted.begin (), fitted.end (), line.begin () + static_cast<std::ptrdiff_t> (column));
    }
    while (!line.empty () && line.back () == " ")
        line.pop_back ();
    std::string out;
    for (const std::string& g : line)
        out += g;
    return out;
}

}   // namespace

std::string RenderList (const ItemState& item)
{
    const ListState* list = ListState::Peek (item);
    // The "(no rows)" text is used only when the item is a list; any other item gives an empty
    // string.
    if (list == nullptr || list->rows.empty ())
        return ListState::IsList (item) ? "(no rows)" : std::string ();
    // The number width comes from the row count, so with 12 rows, row 3 is written as " 3" and the
    // cells line up.
    const size_t digits = std::to_string (list->rows.size ()).size ();
    const Layout layout = LayOut (*list);
    std::string out;
    for (size_t i = 0; i < list->rows.size (); ++i) {
        const ListRow& row = list->rows[i];
        std::string number = std::to_string (i + 1);
        number.insert (0, digits - number.size (), ' ');
        if (i > 0)
            out += "\n";
        out += (row.selected ? ">" : " ") + number + "  " + RenderRow (*list, layout, row);
        if (row.grayed)
            out += "  (gray)";
    }
    return out;
}

std::string RenderList (const ListBox& list)
{
    const ItemState* state = PanelStore::FindItem (list.GetPanelId (), list.GetId ());
    return state != nullptr ? RenderList (*state) : std::string ();
}

}   // namespace DG
