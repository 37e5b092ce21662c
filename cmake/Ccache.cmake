# ccache keeps rebuilds of the large third-party code cheap; JUCE expands __DATE__, so time macros
# must not defeat the cache, and a fresh clone in another folder should still hit it.
find_program(TARSEL_CCACHE ccache)
if(TARSEL_CCACHE)
  set(TARSEL_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true ${TARSEL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${TARSEL_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TARSEL_CCACHE_LAUNCHER})
endif()
