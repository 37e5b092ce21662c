# libFuzzer targets (clang only, TARSEL_FUZZ=ON). Every fuzzer lands in <build>/fuzzers/ and is listed
# with its seed corpus (fuzz/corpus/<name>/ beside its source, when present) and its own libFuzzer
# options (the one line of fuzz/<name>.flags, when present: "-max_len=..." for readers whose faults
# need large inputs) in <build>/fuzzers.txt, which scripts/fuzz-smoke.sh reads for the bounded runs
# of CI.
if(TARSEL_FUZZ)
  add_custom_target(tarsel_fuzzers)
endif()

# Instruments a library so that the fuzzers see which of its paths an input reaches.
function(tarsel_instrument_for_fuzzing target)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -O1)
  target_link_options(${target} INTERFACE -fsanitize=address,undefined)
endfunction()

# tarsel_add_fuzzer(<name> <source> <libraries...>)
function(tarsel_add_fuzzer name source)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -O1)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(tarsel_fuzzers ${name})
  get_filename_component(dir ${source} DIRECTORY)
  set(flags "")
  if(EXISTS ${dir}/${name}.flags)
    file(READ ${dir}/${name}.flags flags)
    string(STRIP "${flags}" flags)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/${name}.flags)
  endif()
  set_property(GLOBAL APPEND PROPERTY TARSEL_FUZZER_LIST "${name} ${dir}/corpus/${name} ${flags}")
endfunction()

# Called once at the end of the top-level list file.
function(tarsel_write_fuzzer_list)
  get_property(list GLOBAL PROPERTY TARSEL_FUZZER_LIST)
  string(REPLACE ";" "\n" content "${list}")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${content}\n")
endfunction()
