# Precompiled headers: most translation units of the framework, the widget library and their tests
# spend half their compile time parsing the same standard, toolkit and test headers. Each target
# precompiles them once. Only headers that need no configuration macro in front of them belong here
# (the plug-in SDK's interface headers do: some files define its interface ids).
set(TARSEL_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <optional> <set> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
set(TARSEL_PCH_JUCE <juce_core/juce_core.h> <juce_events/juce_events.h>)
set(TARSEL_PCH_JUCE_GUI <juce_graphics/juce_graphics.h> <juce_gui_basics/juce_gui_basics.h>)
set(TARSEL_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

option(TARSEL_PCH "Precompile the common headers of the larger targets" ON)

# tarsel_precompile_headers(<target> [JUCE] [GUI] [TEST])
function(tarsel_precompile_headers target)
  if(NOT TARSEL_PCH)
    return()
  endif()
  cmake_parse_arguments(PCH "JUCE;GUI;TEST" "" "" ${ARGN})
  set(headers ${TARSEL_PCH_STD})
  if(PCH_JUCE OR PCH_GUI)
    list(APPEND headers ${TARSEL_PCH_JUCE})
  endif()
  if(PCH_GUI)
    list(APPEND headers ${TARSEL_PCH_JUCE_GUI})
  endif()
  if(PCH_TEST)
    list(APPEND headers ${TARSEL_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
