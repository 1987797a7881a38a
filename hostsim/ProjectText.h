// HostSim::ProjectText: a project file's bytes as loaded, followed by zero bytes that belong to it
// (ProjectTextPadding of them), so the JSON parser may read ahead in blocks without reading past
// what it owns. The project keeps it so a save can write back what it does not change. A value
// type: copies own their bytes. Reads past size() stay within the padding, which is always zero.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace HostSim {

constexpr size_t ProjectTextPadding = 64;   // at least what the parser reads ahead

class ProjectText {
public:
    ProjectText () = default;
    ProjectText (std::string_view text) { assign (text); }   // NOLINT: any text becomes one

    void assign (std::string_view text)
    {
        storage.assign (text.data (), text.size ());
        storage.append (ProjectTextPadding, '\0');
    }
    // Room for `size` bytes to be filled through data (); the padding after them is zero.
    char* prepare (size_t size)
    {
        storage.assign (size + ProjectTextPadding, '\0');
        return storage.data ();
    }
    void clear () { storage.clear (); }

    const char* data () const { return storage.data (); }
    size_t size () const { return storage.empty () ? 0 : storage.size () - ProjectTextPadding; }
    bool empty () const { return size () == 0; }
    std::string_view view () const { return {storage.data (), size ()}; }
    std::string str () const { return std::string (view ()); }

    friend bool operator== (const ProjectText& a, const ProjectText& b) { return a.view () == b.view (); }
    friend bool operator== (const ProjectText& a, std::string_view b) { return a.view () == b; }
    friend bool operator== (std::string_view a, const ProjectText& b) { return a == b.view (); }
    friend bool operator!= (const ProjectText& a, std::string_view b) { return a.view () != b; }

private:
    std::string storage;   // the text, then the padding; empty when there is no text
};

}   // namespace HostSim
