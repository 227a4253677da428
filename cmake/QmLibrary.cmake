# qm_subsystem_library(NAME [LIBS ...])
# Builds every .cpp of the calling folder (and its sub-folders) into the
# static library qm_<NAME>. Headers are reached as "<folder>/<file>.h" from
# the source root.
function(qm_subsystem_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(qm_${name} STATIC ${srcs})
  target_include_directories(qm_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(qm_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(qm_${name} PUBLIC ${ARG_LIBS})
endfunction()
