# Batched compilation: a target's sources compile in groups of TARSEL_UNITY_BATCH_SIZE (a library's
# of TARSEL_UNITY_LIBRARY_BATCH_SIZE), one
# translation unit per group. Most of a test file's compile time goes into instantiating the same test
# framework, toolkit and standard code that every other file of its program instantiates too; a group
# does that once, which about halves a clean build of the test programs. Both options are off by
# default, because after an edit a developer's build recompiles the edited file's whole group;
# scripts/test.sh turns TARSEL_UNITY on, and the sanitizer and fuzzing builds, which exist only to
# run checks, batch the framework's libraries as well (TARSEL_UNITY_LIBRARIES).
#
# A group whose sources clash (helpers of one name in anonymous namespaces and the like) is split
# by cmake/unity-compile.sh until its parts compile, so any file may join a group. A source that
# defines or undefines a macro, or includes a system header that does, is kept out of the groups,
# because the macro would reach its neighbours (or arrive after the headers it is meant for were
# already read).
option(TARSEL_UNITY "Compile the test programs and benchmarks in batches of sources" OFF)
option(TARSEL_UNITY_LIBRARIES "Compile the framework's libraries in batches of sources too" OFF)
# A library's batches hold sixteen sources: most of a batch's compile time is code generation for the
# inline and template code its sources share (signals, strings, the toolkit's classes), done once per
# batch, so two batches of eight take a fifth to a quarter longer than one of sixteen. The test
# programs keep batches of eight: their batches fix the order in which their tests run, and the
# programs that run whole in one process have been run whole in that order only.
set(TARSEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a test program or benchmark")
set(TARSEL_UNITY_LIBRARY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a library")
if(TARSEL_UNITY)
  find_program(TARSEL_PYTHON python3)
endif()

# tarsel_batch_sources(<target> [LIBRARY])
function(tarsel_batch_sources target)
  cmake_parse_arguments(BATCH "LIBRARY" "" "" ${ARGN})
  if(NOT TARSEL_UNITY OR (BATCH_LIBRARY AND NOT TARSEL_UNITY_LIBRARIES))
    return()
  endif()
  set(size ${TARSEL_UNITY_BATCH_SIZE})
  if(BATCH_LIBRARY)
    set(size ${TARSEL_UNITY_LIBRARY_BATCH_SIZE})
  endif()
  # A type of an anonymous namespace in an included source counts as one from a header for GCC.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${size}
    CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/unity-compile.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
  # The batches are made once the folder's list file has given the target all its sources and
  # include folders.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tarsel_group_batched_sources [[${target}]])")
endfunction()

function(tarsel_group_batched_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched "")
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    get_source_file_property(skipped ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(skipped)
      continue()
    endif()
    if(path MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS ${path})
      # X11's headers define macros with common names (KeyPress, None, Status, Bool).
      file(STRINGS ${path} macro_lines REGEX "^[ \t]*#[ \t]*((define|undef)[ \t]|include[ \t]*<X11/)")
      if(macro_lines)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      else()
        list(APPEND batched ${path})
      endif()
    endif()
  endforeach()
  # Batches are filled so that no two sources of one batch define a file-local helper of the same
  # name, or one that a header of the other declares (cmake/unity-groups.py), which spares
  # cmake/unity-compile.sh most of its splitting. Without Python the batches are plain runs of sources.
  if(NOT TARSEL_PYTHON OR NOT batched)
    return()
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_sources.txt)
  string(REPLACE ";" "\n" content "${batched}")
  file(WRITE ${list_file} "${content}\n")
  # The target's own include folders (without generator expressions).
  get_target_property(include_dirs ${target} INCLUDE_DIRECTORIES)
  if(NOT include_dirs)
    set(include_dirs "")
  endif()
  list(FILTER include_dirs EXCLUDE REGEX "\\$<")
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  execute_process(COMMAND ${TARSEL_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/unity-groups.py ${size}
                          ${list_file} ${include_dirs}
                  OUTPUT_VARIABLE groups RESULT_VARIABLE failed)
  if(failed)
    return()
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line ${groups})
    if(line MATCHES "^([0-9]+) (.*)$")
      # Named after the target: a source shared by two targets of one folder keeps one group name.
      set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${target} PROPERTIES
                                  UNITY_GROUP ${target}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
