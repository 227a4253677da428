# -DQM_SANITIZE=ON: AddressSanitizer and UBSan in every target; every program
# gets the start-up options of cmake/SanitizerDefaults.cpp.
if(NOT QM_SANITIZE)
  return()
endif()
# Undefined behaviour stops the program like a memory error does.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12's dynamic-type check crashes the program on a call through a
  # pointer to member function (clang's passes the same code).
  add_compile_options(-fno-sanitize=vptr)
endif()

function(qm_sanitizer_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qm_sanitizer_defaults(${sub})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qm_sanitizer_defaults ${CMAKE_SOURCE_DIR})
