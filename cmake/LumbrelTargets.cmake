# Helpers that give every folder the same shape: one library target per folder,
# one test executable per folder's tests/, labelled core, gui or peer.

# Headers nearly every source includes, compiled once per target. Angle-bracket
# names only, so the generated header is the same in every checkout and the
# compile cache serves it to all of them.
set(LUM_PCH_STD <algorithm> <array> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <functional> <map> <memory> <optional> <span> <string> <string_view> <vector>)
set(LUM_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# lum_library(<name> [SHARED] [GUI] SOURCES ... [DEPS ...])
function(lum_library name)
  cmake_parse_arguments(ARG "SHARED;GUI" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_GUI)
    target_link_libraries(${name} PUBLIC ${wxWidgets_LIBRARIES})
    target_include_directories(${name} SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(${name} PUBLIC ${wxWidgets_DEFINITIONS})
    target_compile_options(${name} PUBLIC ${wxWidgets_CXX_FLAGS})
    target_precompile_headers(${name} PRIVATE ${LUM_PCH_STD} <wx/wx.h>)
  else()
    target_precompile_headers(${name} PRIVATE ${LUM_PCH_STD})
  endif()
endfunction()

# lum_test(<name> LABEL core|gui|peer SOURCES ... [DEPS ...])
# GUI tests link the wx test main, which starts wx on the X display (Xvfb).
function(lum_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL core)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(ARG_LABEL STREQUAL "gui")
    target_link_libraries(${name} PRIVATE platform_ui_testmain)
    target_precompile_headers(${name} PRIVATE ${LUM_PCH_STD} ${LUM_PCH_TEST} <wx/wx.h>)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    target_precompile_headers(${name} PRIVATE ${LUM_PCH_STD} ${LUM_PCH_TEST})
  endif()
  target_compile_definitions(${name} PRIVATE
    LUM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600)
endfunction()
