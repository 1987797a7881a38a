// The project file's load and save against simdjson's DOM parse of the same text, on a large
// generated file and a small one (tessera-genproject, notes in every tenth element). Prints a
// table, then one `figure NAME VALUE` line per figure (docs/performance.md):
//   project_load_over_dom       load (file to checked model) over read + DOM parse, large file
//   project_save_over_load      save of the loaded model with one element changed, over its load
//   project_save_memory         peak resident memory during that save over the loaded model's
//   project_save_scaling        save time per element, large file over small file
//
//   project_file_bench LARGE SMALL [--runs N]
//
// Times are wall clock (steady clock), medians of N runs (3 by default; the small file 10 times as
// many). Memory is resident set size from /proc/self/status, the save's peak after clearing the
// peak (/proc/self/clear_refs); both above what the process held before the load.
#include "hostsim/ProjectFile.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double ThreadSeconds ()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

// Wall-clock seconds of `run`; its processor time is added to *processor.
double Seconds (const std::function<void ()>& run, std::vector<double>* processor = nullptr)
{
    const double cpu = ThreadSeconds ();
    const auto start = std::chrono::steady_clock::now ();
    run ();
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
    if (processor != nullptr)
        processor->push_back (ThreadSeconds () - cpu);
    return wall;
}

double Median (std::vector<double> v)
{
    std::sort (v.begin (), v.end ());
    return v.size () % 2 == 1 ? v[v.size () / 2] : (v[v.size () / 2 - 1] + v[v.size () / 2]) / 2;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes (const char* name)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (std::string (name) + ":", 0) == 0)
            return std::atof (line.c_str () + std::string (name).size () + 1) * 1024.0;
    return 0;
}

bool ResetPeak ()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool> (clear.flush ());
}

[[noreturn]] void Die (const std::string& what)
{
    std::fprintf (stderr, "project_file_bench: %s\n", what.c_str ());
    std::exit (1);
}

HostSim::Project Load (const std::string& path)
{
    HostSim::Project p;
    std::string error;
    if (!HostSim::LoadProject (path, &p, &error))
        Die (error);
    return p;
}

// The change a save writes: the first element's layer flag.
void Change (HostSim::Project& p)
{
    for (auto& [type, slots] : p.elements)
        for (auto& slot : slots)
            if (slot) {
                slot->shownLayer = !slot->shownLayer;
                return;
            }
}

void Save (const HostSim::Project& p, const std::string& path)
{
    std::string error;
    if (!HostSim::SaveProject (p, path, &error))
        Die (error);
}

struct Times {
    double dom, load, save;          // wall clock
    double domCpu, loadCpu, saveCpu;   // the thread's processor time
    size_t elements;
};

Times Measure (const std::string& path, const std::string& out, int runs)
{
    Times t{};
    std::vector<double> dom, load, save, domCpu, loadCpu, saveCpu;
    for (int i = 0; i < runs; ++i) {
        dom.push_back (Seconds ([&] {
            simdjson::padded_string text;
            if (simdjson::padded_string::load (path).get (text) != simdjson::SUCCESS)
                Die (path + ": cannot read");
            simdjson::dom::parser parser;
            simdjson::dom::element root;
            if (parser.parse (text).get (root) != simdjson::SUCCESS)
                Die (path + ": not JSON");
        }, &domCpu));
        HostSim::Project p;
        load.push_back (Seconds ([&] { p = Load (path); }, &loadCpu));
        Change (p);
        save.push_back (Seconds ([&] { Save (p, out); }, &saveCpu));
        if (i == 0)
            for (const auto& [type, slots] : p.elements)
                for (const auto& slot : slots)
                    t.elements += slot ? 1 : 0;
    }
    t.dom = Median (dom);
    t.load = Median (load);
    t.save = Median (save);
    t.domCpu = Median (domCpu);
    t.loadCpu = Median (loadCpu);
    t.saveCpu = Median (saveCpu);
    return t;
}

}   // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        Die ("usage: project_file_bench LARGE SMALL [--runs N]");
    const std::string large = argv[1], small = argv[2];
    int runs = 3;
    if (argc == 5 && std::string (argv[3]) == "--runs")
        runs = std::max (1, std::atoi (argv[4]));
    const std::string out = large + ".saved";

    // Memory first, in a process that has held nothing large yet.
    const double before = StatusBytes ("VmRSS");
    double model = 0, peak = 0;
    {
        HostSim::Project p = Load (large);
        model = StatusBytes ("VmRSS") - before;
        Change (p);
        const bool reset = ResetPeak ();
        Save (p, out);
        peak = reset ? StatusBytes ("VmHWM") - before : 0;
    }
    const Times big = Measure (large, out, runs);
    const Times little = Measure (small, out, runs * 10);
    std::remove (out.c_str ());

    std::printf ("project file: %zu elements: DOM parse %.3f s, load %.3f s, save %.3f s (processor time %.3f, %.3f, "
                 "%.3f s; medians of %d); model %.0f MB, save peak %.0f MB\n",
                 big.elements, big.dom, big.load, big.save, big.domCpu, big.loadCpu, big.saveCpu, runs, model / 1e6,
                 peak / 1e6);
    std::printf ("project file: %zu elements: DOM parse %.5f s, load %.5f s, save %.5f s (processor time %.5f, %.5f, "
                 "%.5f s; medians of %d)\n",
                 little.elements, little.dom, little.load, little.save, little.domCpu, little.loadCpu, little.saveCpu,
                 runs * 10);
    std::printf ("figure project_load_over_dom %.3f\n", big.load / big.dom);
    std::printf ("figure project_save_over_load %.3f\n", big.save / big.load);
    if (peak > 0)
        std::printf ("figure project_save_memory %.3f\n", peak / model);
    else
        std::printf ("figure project_save_memory n/a the peak cannot be cleared here\n");
    std::printf ("figure project_save_scaling %.3f\n", (big.save / static_cast<double> (big.elements)) /
                                                            (little.save / static_cast<double> (little.elements)));
    return 0;
}
