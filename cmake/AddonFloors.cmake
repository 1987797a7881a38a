# The add-on's folders as floors: each folder is an object library that sees its own headers and
# those of the floors it names below it, and no others, so that an include of a higher floor fails
# to compile. Every add-on include names its folder ("census/RefreshData.h"), so each floor gets an
# include root of its own in the build folder that holds only a link to its folder. The floors and
# what they may include are drawn in docs/architecture.md ("Floors of the add-on").

# tessera_addon_floor (NAME FOLDER BELOW target... SOURCES file...): the floor NAME of FOLDER,
# over the targets BELOW; NAME joins TESSERA_ADDON_FLOORS, the list the add-on's library links.
function (tessera_addon_floor name folder)
    cmake_parse_arguments (PARSE_ARGV 2 floor "" "" "BELOW;SOURCES")
    set (root ${CMAKE_BINARY_DIR}/floors/${folder})
    file (MAKE_DIRECTORY ${root})
    file (CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    add_library (${name} OBJECT ${floor_SOURCES})
    target_include_directories (${name} PUBLIC ${root})
    target_link_libraries (${name} PUBLIC ${floor_BELOW})
    set_target_properties (${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    set_property (GLOBAL APPEND PROPERTY TESSERA_ADDON_FLOORS ${name})
endfunction ()
