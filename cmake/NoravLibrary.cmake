# norav_library(<target> <folder> SOURCES ... [DEPS ...])
# One static library for the folder src/<folder>. Its headers are reachable as "<folder>/x.hpp"
# through an include root that holds that folder alone, so a library sees the headers of the
# libraries it links and no others: an include that reaches upward fails to compile.
function(norav_library target folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    set(root "${PROJECT_BINARY_DIR}/include-roots/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${root}/${folder}"
         SYMBOLIC COPY_ON_ERROR)
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()
