// TestSupport::ReadText: a file's bytes as they are on disk; empty when it cannot be read (a test
// then fails on what it expected to find).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

inline std::string ReadText (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf ();
    return text.str ();
}

}   // namespace TestSupport
