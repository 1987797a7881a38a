// Import::ImportProgress: what a person sees while an IFC file is imported from a terminal: a bar of
// products converted on the error stream (only when it is a terminal), and Ctrl-C asking the import
// to stop (inside the products being converted too) instead of killing the program. When the
// import has not stopped two seconds later (the library's reader looks at no flag), or at a second Ctrl-C,
// the program ends there with status 130 and a line saying so, having written nothing. Holds
// SIGINT and SIGALRM until destroyed. Main thread only; one at a time.
#pragma once

#include "IfcImport.h"

#include <atomic>
#include <string>

namespace Import {

class ImportProgress {
public:
    // Installs the Ctrl-C handler until destroyed; `what` names the file on the bar.
    explicit ImportProgress (const std::string& what);
    ~ImportProgress ();
    ImportProgress (const ImportProgress&) = delete;
    ImportProgress& operator= (const ImportProgress&) = delete;

    // Options that draw the bar and watch Ctrl-C.
    ImportOptions Options (int threads = 1);
    bool Interrupted () const;

private:
    void Draw (size_t done, size_t total);
    void Clear ();

    std::string label;
    bool terminal = false;
    bool drawn = false;
    size_t lastPermille = static_cast<size_t> (-1);
};

}   // namespace Import
