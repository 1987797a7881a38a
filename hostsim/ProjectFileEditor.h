// Editors of the loaded text's objects and arrays against the model: an object's members replaced
// where the model changed them, added where the model has a value the file left out (defaults only
// where the file had them), removed where they no longer apply; an array's items matched to the
// model's by a key, edited in place, removed, added or written again in the model's order.
// Internal to the saver. The edits go to the caller's list; the text is the LoadedText's.
// Failures: as LoadedText and the value texts (ProjectFileValues.h).
#pragma once

#include "ProjectFileEdits.h"
#include "ProjectFileLayout.h"
#include "ProjectFileValues.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace HostSim {

class ObjectEditor {
public:
    ObjectEditor (LoadedText& text, size_t open, Edits& out) : text (text), out (out), layout (text.Scan (open))
    {
        keep.assign (layout.items.size (), true);
    }
    // Makes the removals and additions; the replacements are made as they are put.
    void Finish () { EditItems (text.Text (), layout, keep, added, out); }

    const Span* Find (std::string_view name) const
    {
        for (size_t i = 0; i < layout.keys.size (); ++i)
            if (layout.keys[i] == name)
                return &layout.items[i];
        return nullptr;
    }
    // The member `name`: its value replaced by valueText () where the file has it and the model
    // changed it (not `same`), added where the file lacks it and the model's is not the default.
    template <class Text> void Put (const char* name, bool same, bool isDefault, Text valueText)
    {
        if (const Span* m = Find (name)) {
            if (!same)
                out.push_back ({m->value, m->end - m->value, valueText ()});
        } else if (!isDefault) {
            added.push_back (Quoted (name) + ": " + valueText ());
        }
    }
    void Erase (const char* name)
    {
        for (size_t i = 0; i < layout.keys.size (); ++i)
            if (layout.keys[i] == name)
                keep[i] = false;
    }
    // An object of the text's own members added (a module data block by add-on name).
    void Add (const std::string& name, const std::string& valueText)
    {
        added.push_back (Quoted (name) + ": " + valueText);
    }
    void Remove (size_t i) { keep[i] = false; }
    const Layout& Members () const { return layout; }

private:
    LoadedText& text;
    Edits& out;
    Layout layout;
    std::vector<bool> keep;
    std::vector<std::string> added;
};

// An array of items matched to the model's (match[i]: the file item of model item i, or -1):
// items the model dropped are removed, matched ones edited in place, new ones added; when the
// model orders them otherwise, the items are written again in its order, each matched one from
// its own edited text.
template <class ItemEdit, class NewText>
void EditArray (LoadedText& text, size_t open, const std::vector<long>& match, ItemEdit itemEdit, NewText newText,
                Edits& out)
{
    const std::string_view t = text.Text ();
    const Layout l = text.Scan (open);
    std::vector<bool> keep (l.items.size (), false);
    bool inOrder = true, sawNew = false;
    long last = -1;
    for (long k : match) {
        if (k < 0) {
            sawNew = true;
            continue;
        }
        keep[static_cast<size_t> (k)] = true;
        inOrder = inOrder && k > last && !sawNew;
        last = k;
    }
    if (inOrder) {
        std::vector<std::string> added;
        for (size_t i = 0; i < match.size (); ++i)
            if (match[i] >= 0)
                itemEdit (l.items[static_cast<size_t> (match[i])], static_cast<size_t> (match[i]), i, out);
            else
                added.push_back (newText (i));
        EditItems (t, l, keep, added, out);
        return;
    }
    const std::string separator = ItemSeparator (t, l);
    std::string written;
    for (size_t i = 0; i < match.size (); ++i) {
        if (i > 0)
            written += separator;
        if (match[i] < 0) {
            written += newText (i);
            continue;
        }
        const Span& s = l.items[static_cast<size_t> (match[i])];
        Edits own;
        itemEdit (s, static_cast<size_t> (match[i]), i, own);
        written += ApplyEdits (t, s.begin, s.end, std::move (own));
    }
    const size_t begin = l.items.empty () ? open + 1 : l.items.front ().begin;
    const size_t end = l.items.empty () ? open + 1 : l.items.back ().end;
    out.push_back ({begin, end - begin, std::move (written)});
}

// For each model item, the file item with the same key, or -1.
template <class Item, class Key>
std::vector<long> Match (const std::vector<Item>& model, const std::vector<Item>& file, Key key)
{
    std::map<decltype (key (file[0])), long> byKey;
    for (size_t k = file.size (); k-- > 0;)
        byKey[key (file[k])] = static_cast<long> (k);
    std::vector<long> match (model.size (), -1);
    for (size_t i = 0; i < model.size (); ++i) {
        auto found = byKey.find (key (model[i]));
        if (found != byKey.end ()) {
            match[i] = found->second;
            byKey.erase (found);
        }
    }
    return match;
}

}   // namespace HostSim
