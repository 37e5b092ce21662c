# Our own targets build with warnings on; third-party code is compiled with its own flags.
add_library(tarsel_warnings INTERFACE)
target_compile_options(tarsel_warnings INTERFACE -Wall -Wextra)

# A sanitizer for our own code only (e.g. -DTARSEL_SANITIZE=thread): third-party libraries keep their
# normal flags, so their objects come from the compiler cache of the normal build.
set(TARSEL_SANITIZE "" CACHE STRING "Sanitizer for the project's own targets (thread, address, ...)")
if(TARSEL_SANITIZE)
  # -O1 as the sanitizers advise: it keeps their reports exact and halves the compile time of -O2.
  target_compile_options(tarsel_warnings INTERFACE -fsanitize=${TARSEL_SANITIZE} -fno-omit-frame-pointer -O1)
  target_link_options(tarsel_warnings INTERFACE -fsanitize=${TARSEL_SANITIZE})
endif()

# Shared objects must not leave symbols for the host to resolve: a missing symbol fails the link.
function(tarsel_hardened_module target version_script)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--version-script=${version_script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
endfunction()

# Test programs' own sources compile at -Og: the code under test is the libraries', built as they
# ship; the tests' own code spends most of its compile time in optimising what runs once. -Og takes a
# quarter less than -O1 on most batches of test sources (-O0 saves little more and leaves the tests'
# own loops over snapshots and buffers slow).
set(TARSEL_TEST_OPTIMISATION -Og)

# What a test entry's process starts with: the test mode, and a system-wide folder of its own under
# the build tree in place of the machine's (presets, their database, the in-house mode markers), so
# that test programs running side by side never see each other's files there, nor the machine's.
function(tarsel_test_environment out name)
  set(${out} "TARSEL_TEST=1;NORVANE_SYSTEM_ROOT=${CMAKE_BINARY_DIR}/test-roots/${name}" PARENT_SCOPE)
endfunction()

# The discovered tests' properties pass through several layers of list flattening, where a two-entry
# ENVIRONMENT loses its second entry: each variable goes in a property of its own there.
function(tarsel_discovered_test_properties out name)
  set(${out} ENVIRONMENT "TARSEL_TEST=1"
             ENVIRONMENT_MODIFICATION "NORVANE_SYSTEM_ROOT=set:${CMAKE_BINARY_DIR}/test-roots/${name}"
      PARENT_SCOPE)
endfunction()

# The test helpers every library's tests share (temporary folders, foreign entries, small disks, the
# allocation and lock counters).
set(TARSEL_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/basictools/tests)

# ONE_AT_A_TIME: the program's tests never run side by side with each other (they share the program's
# system-wide folder, and some lay a small file system of their own over it, which the others would see).
function(tarsel_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 TEST "ONE_AT_A_TIME" "" "")
  add_executable(${target} ${TEST_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main tarsel_warnings)
  target_compile_options(${target} PRIVATE ${TARSEL_TEST_OPTIMISATION})
  tarsel_batch_sources(${target})
  tarsel_discovered_test_properties(properties ${target})
  if(TEST_ONE_AT_A_TIME)
    list(APPEND properties RESOURCE_LOCK "${target}-system-root")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
