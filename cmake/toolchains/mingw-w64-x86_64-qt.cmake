# The whole program for 64-bit Windows: the MinGW-w64 toolchain beside it, with the Qt for
# MinGW that scripts/qt-windows builds. CORVANE_QT_WINDOWS (a cache or environment variable)
# names another Qt prefix; without it the one scripts/qt-windows keeps is taken.
if(NOT CORVANE_QT_WINDOWS)
  set(CORVANE_QT_WINDOWS "$ENV{CORVANE_QT_WINDOWS}")
endif()
if(NOT CORVANE_QT_WINDOWS)
  execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../../scripts/qt-windows" --check
    OUTPUT_VARIABLE CORVANE_QT_WINDOWS OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(qt_toolchain "${CORVANE_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake")
if(NOT EXISTS "${qt_toolchain}")
  message(FATAL_ERROR "No Qt for Windows (MinGW-w64) found: run scripts/qt-windows, or set "
    "CORVANE_QT_WINDOWS to a Qt prefix built for x86_64-w64-mingw32")
endif()
set(CORVANE_QT_WINDOWS "${CORVANE_QT_WINDOWS}" CACHE PATH "Qt for MinGW-w64" FORCE)
# try_compile projects read this file again; they get the prefix through the environment.
set(ENV{CORVANE_QT_WINDOWS} "${CORVANE_QT_WINDOWS}")
set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
include("${qt_toolchain}")
