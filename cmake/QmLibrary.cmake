# Warning flags shared by every library, tool, test and demo program.
set(QM_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)

# qm_warnings(TARGET...): compile the targets with the shared warning flags.
function(qm_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${QM_WARNING_FLAGS})
  endforeach()
endfunction()

# qm_library(NAME SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# The static library qm_<NAME> of the given sources. Headers are reached as
# "<folder>/<file>.h" from the source root. LIBS are libraries whose headers
# the library's own headers include; PRIVATE_LIBS are used by its sources only,
# so that a library linking this one cannot include their headers.
function(qm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(qm_${name} STATIC ${ARG_SOURCES})
  target_include_directories(qm_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  qm_warnings(qm_${name})
  target_link_libraries(qm_${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# qm_subsystem_library(NAME [LIBS ...] [PRIVATE_LIBS ...])
# qm_library of every .cpp and .c of the calling folder and its sub-folders.
function(qm_subsystem_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  qm_library(${name} SOURCES ${srcs} ${ARGN})
endfunction()
