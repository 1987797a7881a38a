// The precompiled header of the GoogleTest programs (tessera_add_test, cmake/TesseraHelpers.cmake):
// only the outside headers that every test parses, so that none is parsed once per program. Test
// sources still include what they use; nothing of the project's own goes here.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>
