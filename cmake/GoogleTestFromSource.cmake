# A cross build cannot link the host's GoogleTest, and Windows has none: build it from its
# sources (Debian's package googletest by default) with the same compiler. It names its
# targets GTest::gtest and so on itself, as find_package(GTest) does.
set(CORVANE_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest sources, built along when cross-compiling or when set")
if(NOT EXISTS ${CORVANE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${CORVANE_GOOGLETEST_SOURCE}; "
                      "install the package googletest or set CORVANE_GOOGLETEST_SOURCE")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# MSVC: the same runtime library as our targets.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${CORVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

foreach(Lib gtest gtest_main gmock gmock_main)
  # Its sources are not ours: our warning flags must not fail its build.
  target_compile_options(${Lib} PRIVATE -w)
  if(NOT TARGET GTest::${Lib})
    add_library(GTest::${Lib} ALIAS ${Lib})
  endif()
endforeach()
