// The IFC importer's guards against hostile geometry and against the library's silence: a body
// that expands exponentially through shared entities, or that writes lengths no building has, is
// counted without its body, named in the report and the project file, and the import finishes at
// once; what is within the limits converts as before; what the library's reader could not read
// reaches the user, and an import during which memory ran out fails whole. The files are
// hand-written in tests/data/ifc/ and seed the ifc_import fuzz target.
#include "FileText.h"
#include "hostsim/ImportIfc.h"
#include "hostsim/ProjectFile.h"
#include "import/IfcImport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Data = std::string (TESSERA_SOURCE_DIR) + "/tests/data/ifc/";

struct Result {
    Import::ImportStatus status;
    Import::ImportReport report;
    nlohmann::json doc;
    std::string error;
};

Result Import1 (const std::string& file)
{
    Result r;
    HostSim::Project project;
    r.status = HostSim::ImportIfcFile (Data + file, &project, &r.report, &r.error);
    if (r.status == Import::ImportStatus::Done)
        r.doc = nlohmann::json::parse (HostSim::ProjectFileText (project));
    return r;
}

TEST (IfcGuard, BodiesBeyondTheLimitsAreCountedWithoutThemAndNamed)
{
    struct Case {
        const char* file;
        int32_t product;      // the product left without its body
        const char* reason;   // its reason, in full or its start
    };
    const Case cases[] = {
        {"mapped-items-20-levels.ifc", 90,
         "its body expands to 36700142 entities, shared ones counted each time they are used (more than 2000000); "
         "not converted"},
        {"boolean-operands-16-levels.ifc", 90,
         "its body needs 65535 boolean operations, shared ones counted each time (more than 2000); not converted"},
        // The kernel's point classification never ended on this wall with its openings.
        {"huge-extent.ifc", 20,
         "line 32, #25 IFCRECTANGLEPROFILEDEF writes 1e+300, and a body's lengths and coordinates stay within "
         "1e+08 m; not converted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.file);
        const Result r = Import1 (c.file);
        ASSERT_EQ (r.status, Import::ImportStatus::Done) << r.error;
        ASSERT_FALSE (r.report.withoutGeometry.empty ());
        EXPECT_EQ (r.report.withoutGeometry.front ().id, c.product);
        EXPECT_EQ (r.report.withoutGeometry.front ().reason, c.reason);
        const std::string listed = "#" + std::to_string (c.product);
        bool inFile = false;
        for (const auto& entry : r.doc["ifcImport"]["withoutGeometry"])
            inFile = inFile || entry.get<std::string> ().rfind (listed + " ", 0) == 0;
        EXPECT_TRUE (inFile) << r.doc["ifcImport"].dump ();
    }
}

TEST (IfcGuard, SharedBodiesAndFaceSetsWithinTheLimitsConvert)
{
    // Three levels of mapped items are 8 boxes; a cube of 12 triangles is 6 planar faces.
    const std::pair<const char*, std::vector<Int32>> cases[] = {
        {"mapped-items-3-levels.ifc", std::vector<Int32> (8, 6)},
        {"triangulated-cube.ifc", {6}},
    };
    for (const auto& [file, bodies] : cases) {
        SCOPED_TRACE (file);
        const Result r = Import1 (file);
        ASSERT_EQ (r.status, Import::ImportStatus::Done) << r.error;
        EXPECT_TRUE (r.report.withoutGeometry.empty ()) << r.report.Summary ();
        ASSERT_EQ (r.doc["libParts"].size (), 1u);
        EXPECT_EQ (r.doc["libParts"][0]["bodiesByValue"]["Detailed"].get<std::vector<Int32>> (), bodies);
    }
}

using TestSupport::ReadText;

// The triangulated cube's file with its face set replaced by a grid of n x n points with heights:
// 2 (n - 1)^2 triangles in one product.
std::string FaceSetFile (int n)
{
    std::string text = ReadText (Data + "triangulated-cube.ifc");
    std::string points = "#20=IFCCARTESIANPOINTLIST3D((", faces = "#21=IFCTRIANGULATEDFACESET(#20,$,.F.,(";
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            points += (i + j == 0 ? "(" : ",(") + std::to_string (i) + ".," + std::to_string (j) + ".," +
                      std::to_string ((i * 7 + j * 13) % 10) + ".)";
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            const int a = i * n + j + 1;
            faces += (i + j == 0 ? "(" : ",(") + std::to_string (a) + "," + std::to_string (a + n) + "," +
                     std::to_string (a + 1) + "),(" + std::to_string (a + 1) + "," + std::to_string (a + n) + "," +
                     std::to_string (a + n + 1) + ")";
        }
    const size_t from = text.find ("#20="), to = text.find ("#22=");
    return text.replace (from, to - from, points + "));\n" + faces + "),$);\n");
}

TEST (IfcGuard, WhatTheLibrarysReaderCouldNotReadCostsTheProductsUsingItTheirBody)
{
    // The wall's extrusion lacks its depth: the library's reader reports it and goes on without the
    // solid. The windows, which do not use it, keep theirs.
    std::string text = ReadText (Data + "wall-window.ifc");
    const std::string from = "#24=IFCEXTRUDEDAREASOLID(#25,#27,#7,3.);";
    ASSERT_NE (text.find (from), std::string::npos);
    text.replace (text.find (from), from.size (), "#24=IFCEXTRUDEDAREASOLID(#25,#27,#7);");
    HostSim::Project project;
    Import::ImportReport report;
    std::string error;
    ASSERT_EQ (HostSim::ImportIfcText ("w.ifc", text, &project, &report, &error), Import::ImportStatus::Done) << error;
    ASSERT_EQ (report.withoutGeometry.size (), 1u);
    EXPECT_EQ (report.withoutGeometry[0].id, 20);
    EXPECT_EQ (report.withoutGeometry[0].reason,
               "line 31, #24 IFCEXTRUDEDAREASOLID: the IFC library could not read it: Wrong parameter count for entity "
               "IfcExtrudedAreaSolid, expecting 4, having 3. Entity ID: 24");
}

// An allocation failed during the import and was caught where the import cannot see it (in the
// library): the import fails with the reason and leaves the caller's project as it was. The failure
// is the new-handler's own, called from the progress callback, which runs while products convert;
// so this runs under the address sanitizer too, which ends the program on a real allocation failure
// instead of throwing.
TEST (IfcGuard, AnAllocationThatFailedAnywhereFailsTheImportWhole)
{
    HostSim::Project project;
    project.path = "untouched";
    Import::ImportReport report;
    std::string error;
    Import::ImportOptions options;
    bool failed = false;
    options.progress = [&] (size_t, size_t) {
        if (failed)
            return;
        failed = true;
        const std::new_handler handler = std::get_new_handler ();
        ASSERT_NE (handler, nullptr);
        try {
            handler ();
        } catch (const std::bad_alloc&) {
        }
    };
    EXPECT_EQ (HostSim::ImportIfcFile (Data + "wall-window.ifc", &project, &report, &error, options),
               Import::ImportStatus::BadInput);
    EXPECT_TRUE (failed);
    EXPECT_EQ (error, Data + "wall-window.ifc: out of memory: an allocation failed while importing (the IFC library "
                             "may have gone on without a part of the file); nothing was imported");
    EXPECT_EQ (project.path, "untouched");
    EXPECT_EQ (std::get_new_handler (), nullptr) << "the import puts the previous handler back";
}

#if defined(__SANITIZE_ADDRESS__)
#define TESSERA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSERA_ASAN 1
#endif
#endif

// The same with memory really running out, in a child process limited to its size now and 200 MB
// more, importing one face set of 300 000 triangles (about 400 MB in the library).
TEST (IfcGuard, AnImportThatRunsOutOfMemoryFailsWithTheReason)
{
#ifdef TESSERA_ASAN
    GTEST_SKIP () << "the address sanitizer ends the program on an allocation failure instead of throwing";
#else
    std::string text = FaceSetFile (388);
    int pipes[2];
    ASSERT_EQ (pipe (pipes), 0);
    const pid_t child = fork ();
    ASSERT_GE (child, 0);
    if (child == 0) {
        close (pipes[0]);
        long pages = 0;
        std::ifstream ("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t> (pages) * static_cast<rlim_t> (sysconf (_SC_PAGESIZE)) + (200u << 20);
        const rlimit r{limit, limit};
        setrlimit (RLIMIT_AS, &r);
        HostSim::Project project;
        Import::ImportReport report;
        std::string error;
        const Import::ImportStatus status =
            HostSim::ImportIfcText ("big.ifc", std::move (text), &project, &report, &error);
        const std::string answer = std::to_string (static_cast<int> (status)) + " " + error;
        (void)!write (pipes[1], answer.data (), answer.size ());
        _exit (0);
    }
    close (pipes[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = read (pipes[0], buffer, sizeof buffer)) > 0;)
        answer.append (buffer, static_cast<size_t> (got));
    close (pipes[0]);
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "the child ended by signal " << WTERMSIG (status);
    EXPECT_EQ (answer, std::to_string (static_cast<int> (Import::ImportStatus::BadInput)) +
                           " big.ifc: out of memory: an allocation failed while importing (the IFC library may have "
                           "gone on without a part of the file); nothing was imported");
#endif
}

// Ctrl-C is answered even while the library reads or converts one big product: the conversion stops
// at its next allocation, and what does not stop within two seconds is ended there; either way
// tessera-import says so, with status 130 and nothing written.
TEST (IfcGuard, CtrlCEndsTheImportInsideAProductsConversion)
{
    char folder[] = "/tmp/ifc_guard_test_XXXXXX";
    ASSERT_NE (mkdtemp (folder), nullptr);
    const std::string in = std::string (folder) + "/big.ifc", out = std::string (folder) + "/big.json",
                      err = std::string (folder) + "/err.txt";
    std::ofstream (in, std::ios::binary) << FaceSetFile (388);
    const pid_t child = fork ();
    ASSERT_GE (child, 0);
    if (child == 0) {
        if (freopen (err.c_str (), "w", stderr) == nullptr)
            _exit (99);
        execl (TESSERA_IMPORT, TESSERA_IMPORT, "--threads", "1", in.c_str (), out.c_str (),
               static_cast<char*> (nullptr));
        _exit (98);
    }
    // Once the program catches SIGINT (its mask of caught signals, SigCgt, has bit 2), press twice.
    auto catchesInterrupt = [&] {
        std::ifstream in ("/proc/" + std::to_string (child) + "/status");
        for (std::string line; std::getline (in, line);)
            if (line.rfind ("SigCgt:", 0) == 0)
                return (std::stoull (line.substr (7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
        return false;
    };
    for (int i = 0; i < 1000 && !catchesInterrupt (); ++i)
        usleep (10000);
    usleep (100000);
    kill (child, SIGINT);
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status) << "\n" << ReadText (err);
    EXPECT_EQ (WEXITSTATUS (status), 130);
    EXPECT_NE (ReadText (err).find ("big.ifc: stopped (Ctrl-C)"), std::string::npos) << ReadText (err);
    EXPECT_NE (ReadText (err).find ("nothing written"), std::string::npos) << ReadText (err);
    EXPECT_NE (access (out.c_str (), F_OK), 0) << "nothing written";
    unlink (in.c_str ());
    unlink (err.c_str ());
    rmdir (folder);
}

// A product whose conversion runs past the time limit is stopped inside the kernel, at its next
// allocation, and counted without its body, named with the limit. The kernel's half-built meshes
// are freed (the sanitizer tree checks for leaks), and the next import converts as before.
TEST (IfcGuard, AProductPastTheTimeLimitIsStoppedInsideItsConversionAndNamed)
{
    const Result before = Import1 ("wall-window.ifc");
    ASSERT_EQ (before.status, Import::ImportStatus::Done) << before.error;
    Import::ImportOptions options;
    options.productSeconds = 0.05;   // the face set takes seconds
    Result r;
    HostSim::Project project;
    r.status = HostSim::ImportIfcText ("big.ifc", FaceSetFile (300), &project, &r.report, &r.error, options);
    ASSERT_EQ (r.status, Import::ImportStatus::Done) << r.error;
    ASSERT_EQ (r.report.withoutGeometry.size (), 1u);
    EXPECT_EQ (r.report.withoutGeometry.front ().id, 24);
    EXPECT_EQ (r.report.withoutGeometry.front ().reason,
               "its body took longer than 0.05 s to convert (the time limit per product); not converted");
    const Result after = Import1 ("wall-window.ifc");
    ASSERT_EQ (after.status, Import::ImportStatus::Done) << after.error;
    EXPECT_EQ (after.doc, before.doc);
}

}   // namespace
