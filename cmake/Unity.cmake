# Batched compilation: a target's sources compile in groups of TARSEL_UNITY_BATCH_SIZE, one
# translation unit per group. Most of a test file's compile time goes into instantiating the same test
# framework, toolkit and standard code that every other file of its program instantiates too; a group
# does that once, which about halves a clean build of the test programs. Both options are off by
# default, because after an edit a developer's build recompiles the edited file's whole group;
# scripts/test.sh turns TARSEL_UNITY on, and the sanitizer and fuzzing builds, which exist only to
# run checks, batch the framework's libraries as well (TARSEL_UNITY_LIBRARIES).
#
# A group whose sources clash (helpers of one name in anonymous namespaces and the like) is split
# by cmake/unity-compile.sh until its parts compile, so any file may join a group. A source that
# defines or undefines a macro is kept out of the groups, because the macro would reach its
# neighbours (or arrive after the headers it is meant for were already read).
option(TARSEL_UNITY "Compile the test programs and benchmarks in batches of sources" OFF)
option(TARSEL_UNITY_LIBRARIES "Compile the framework's libraries in batches of sources too" OFF)
set(TARSEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch")

# tarsel_batch_sources(<target> [LIBRARY])
function(tarsel_batch_sources target)
  cmake_parse_arguments(BATCH "LIBRARY" "" "" ${ARGN})
  if(NOT TARSEL_UNITY OR (BATCH_LIBRARY AND NOT TARSEL_UNITY_LIBRARIES))
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    if(path MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS ${path})
      file(STRINGS ${path} macro_lines REGEX "^[ \t]*#[ \t]*(define|undef)[ \t]")
      if(macro_lines)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
  # A type of an anonymous namespace in an included source counts as one from a header for GCC.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${TARSEL_UNITY_BATCH_SIZE}
    CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/unity-compile.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
endfunction()
