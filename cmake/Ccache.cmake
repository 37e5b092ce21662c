# ccache keeps rebuilds of the large third-party code cheap; JUCE expands __DATE__,
# so time macros must not defeat the cache.
find_program(TARSEL_CCACHE ccache)
if(TARSEL_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros ${TARSEL_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros ${TARSEL_CCACHE})
endif()
