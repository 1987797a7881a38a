// Comparing two census exports against simdjson's DOM parse of the same two files. One table, then
// `figure NAME VALUE` lines (docs/performance.md):
//   compare_over_dom               reading both exports into values, the comparison and its terminal
//                                  text (what tessera-compare does without --export) over reading
//                                  both files and parsing them with simdjson's DOM
//   compare_with_outputs_over_dom  the same with the HTML page and the JSON made too
// Each timing is the median of --runs runs (default 5) in processor time, the three taken in turns.
//
//   compare_bench EARLIER.json LATER.json [--runs N]
#include "compare/CensusRead.h"
#include "compare/CompareHtml.h"
#include "compare/CompareJson.h"
#include "compare/CompareText.h"
#include "compare/Comparison.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

// The thread's processor seconds of `run`: steadier than the wall clock on a busy machine, and
// all of the work is on this thread.
double Seconds (const std::function<void ()>& run)
{
    timespec start{}, end{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &start);
    run ();
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double> (end.tv_sec - start.tv_sec) + static_cast<double> (end.tv_nsec - start.tv_nsec) * 1e-9;
}

double Median (std::vector<double> v)
{
    std::sort (v.begin (), v.end ());
    return v.size () % 2 == 1 ? v[v.size () / 2] : (v[v.size () / 2 - 1] + v[v.size () / 2]) / 2;
}

[[noreturn]] void Quit (const std::string& message)
{
    std::fprintf (stderr, "compare_bench: %s\n", message.c_str ());
    std::exit (1);
}

size_t DomParse (const char* path)
{
    simdjson::padded_string text;
    if (simdjson::padded_string::load (path).get (text) != simdjson::SUCCESS)
        Quit (std::string (path) + ": cannot read");
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse (text).get (root) != simdjson::SUCCESS)
        Quit (std::string (path) + ": not JSON");
    return text.size ();
}

// The comparison as tessera-compare makes it; `outputs` adds the page and the JSON.
size_t Compared (const char* earlierPath, const char* laterPath, bool outputs)
{
    Compare::CensusData earlier, later;
    Compare::Comparison c;
    std::string error;
    if (!Compare::ReadCensusExport (earlierPath, &earlier, &error) ||
        !Compare::ReadCensusExport (laterPath, &later, &error) ||
        !Compare::CompareCensuses (std::move (earlier), std::move (later), &c, &error))
        Quit (error);
    size_t bytes = Compare::ComparisonText (c).size ();
    if (outputs)
        bytes += Compare::ComparisonHtml (c).size () + Compare::ComparisonJson (c).size ();
    return bytes + c.parts.size ();
}

}   // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        Quit ("usage: compare_bench EARLIER.json LATER.json [--runs N]");
    int runs = 5;
    if (argc == 5 && std::strcmp (argv[3], "--runs") == 0)
        runs = std::max (1, std::atoi (argv[4]));
    std::vector<double> dom, compare, withOutputs;
    size_t sink = 0, bytes = 0;
    Compare::CensusData probe;
    std::string error;
    if (!Compare::ReadCensusExport (argv[2], &probe, &error))
        Quit (error);
    for (int run = 0; run < runs; ++run) {
        dom.push_back (Seconds ([&] { bytes = DomParse (argv[1]) + DomParse (argv[2]); }));
        compare.push_back (Seconds ([&] { sink += Compared (argv[1], argv[2], false); }));
        withOutputs.push_back (Seconds ([&] { sink += Compared (argv[1], argv[2], true); }));
    }
    const double d = Median (dom), c = Median (compare), o = Median (withOutputs);
    std::printf ("compare: two exports, %.1f MB, %zu parts each side: DOM %.4f s, compare %.4f s, with page and "
                 "JSON %.4f s (median of %d; %zu)\n",
                 static_cast<double> (bytes) / 1e6, probe.parts.size (), d, c, o, runs, sink % 10);
    std::printf ("figure compare_over_dom %.3f\n", c / d);
    std::printf ("figure compare_with_outputs_over_dom %.3f\n", o / d);
    return 0;
}
