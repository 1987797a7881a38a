# tessera_driver_options (TARGET): for a program whose own sources only drive code in the libraries
# (a test, the command-line entry of a program). In the sanitizer tree its own sources compile
# without optimization: the sanitizers check them as well as at -O2, and the libraries they drive
# keep the tree's optimization. See docs/robustness.md, "Timing".
function (tessera_driver_options target)
    if (TESSERA_SANITIZE)
        target_compile_options (${target} PRIVATE -O0)
    endif ()
endfunction ()

# tessera_add_test (NAME source...): one GoogleTest program, linked with the add-on, the
# in-process host and the test support, registered with CTest under NAME. Every such program
# reuses one precompiled header of GoogleTest and the standard headers (tests/support/TestPch.h),
# except under a compiler launcher: ccache does not cache a compile that uses one.
function (tessera_add_test name)
    add_executable (${name} ${ARGN})
    target_link_libraries (${name} PRIVATE tessera_test_support GTest::gtest GTest::gtest_main)
    tessera_driver_options (${name})
    if (NOT CMAKE_CXX_COMPILER_LAUNCHER)
        get_property (pch_owner GLOBAL PROPERTY TESSERA_TEST_PCH_OWNER)
        if (pch_owner)
            target_precompile_headers (${name} REUSE_FROM ${pch_owner})
        else ()
            target_precompile_headers (${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestPch.h)
            set_property (GLOBAL PROPERTY TESSERA_TEST_PCH_OWNER ${name})
        endif ()
    endif ()
    add_test (NAME ${name} COMMAND ${name})
    set_tests_properties (${name} PROPERTIES ENVIRONMENT "LC_ALL=en_US.UTF-8")
endfunction ()

# tessera_floor_root (TARGET FOLDER): TARGET's headers are found as "FOLDER/Name.h" through an
# include root in the build folder that holds only a link to FOLDER, and not through the source
# tree's root: a library sees the folders of what it links, below it, and no others, so an include
# of a higher floor fails to compile (docs/architecture.md, "Floors of the programs").
function (tessera_floor_root target folder)
    set (root ${CMAKE_BINARY_DIR}/floors/${folder})
    file (MAKE_DIRECTORY ${root})
    file (CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories (${target} PUBLIC ${root})
endfunction ()
