# Every dependency comes from the system (Debian packages installed by scripts/install-deps.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
find_package(tsl-robin-map REQUIRED)
find_path(RAPIDXML_INCLUDE_DIR rapidxml.hpp PATH_SUFFIXES rapidxml REQUIRED)
find_path(UTF8CPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)

add_library(tarsel_rapidxml INTERFACE)
target_include_directories(tarsel_rapidxml SYSTEM INTERFACE ${RAPIDXML_INCLUDE_DIR})
add_library(tarsel_utf8cpp INTERFACE)
target_include_directories(tarsel_utf8cpp SYSTEM INTERFACE ${UTF8CPP_INCLUDE_DIR})

if(TARSEL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TARSEL_BENCH)
  find_package(benchmark REQUIRED)
endif()
