# Helpers shared by the folders' CMakeLists.

# plinx_library(NAME DIR): a static library of every .cpp directly in DIR.
function(plinx_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_src})
  target_link_libraries(${name} PUBLIC plinx_settings)
endfunction()

# plinx_test_headers(TARGET): TARGET's sources start from GoogleTest's and GoogleMock's
# headers compiled once for the whole build (by testkit_main), not once a file. Applied by
# plinx_apply_test_headers() from the top-level CMakeLists, once testkit_main exists.
function(plinx_test_headers target)
  set_property(GLOBAL APPEND PROPERTY PLINX_TEST_HEADER_TARGETS ${target})
endfunction()

function(plinx_apply_test_headers)
  get_property(_targets GLOBAL PROPERTY PLINX_TEST_HEADER_TARGETS)
  foreach(_target ${_targets})
    target_precompile_headers(${_target} REUSE_FROM testkit_main)
    # GCC 12 loses the standard library's system-header mark in a precompiled header and
    # warns of std::string's own copies as out of bounds; the sanitizer build still
    # catches a test's real ones. GCC's alone: clang knows no -Wstringop-overflow.
    target_compile_options(${_target} PRIVATE
                           "$<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds;-Wno-stringop-overflow>")
  endforeach()
endfunction()

# plinx_tests(NAME LIBS...): one GoogleTest executable of tests/*.cpp, and, when
# tests/display/ exists and PLINX_DISPLAY_TESTS is on, a second one NAME_display labelled
# `display` (needs a display or GL context; run under Xvfb). Display tests run one at a
# time: they share the one X server, where another test's window would take the keyboard
# focus. The headless tests run without a display even under Xvfb: many of them come and
# go at once, and an X server that resets when its last client leaves drops a client that
# is connecting at that moment.
function(plinx_tests name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(_src)
    add_executable(${name} ${_src})
    target_link_libraries(${name} PRIVATE ${ARGN} testkit testkit_main GTest::gtest GTest::gmock)
    plinx_test_headers(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_AUDIODRIVER=dummy"
                                    ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  endif()
  file(GLOB _dsrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/display/*.cpp)
  if(_dsrc AND PLINX_DISPLAY_TESTS)
    add_executable(${name}_display ${_dsrc})
    target_link_libraries(${name}_display PRIVATE ${ARGN} testkit testkit_main GTest::gtest GTest::gmock)
    plinx_test_headers(${name}_display)
    gtest_discover_tests(${name}_display DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS display TIMEOUT 300 RUN_SERIAL TRUE
                                    ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  endif()
endfunction()
