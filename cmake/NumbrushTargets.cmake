# Shared helpers for every target of the project: warnings, sanitizers, include root.

set(NUMBRUSH_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

if(NUMBRUSH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt.
# Modules, tools and test areas are picked up without editing a shared list.
function(numbrush_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# numbrush_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(numbrush_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NUMBRUSH_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# numbrush_executable(NAME SOURCES ... [DEPS ...])
function(numbrush_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NUMBRUSH_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# numbrush_test(NAME SOURCES ... [DEPS ...] [SERIAL]): one GoogleTest binary per area, run
# by CTest. SERIAL runs its tests with nothing else at once: for whole-game runs whose
# order of catalogue answers a machine busy with the rest of the suite can change.
function(numbrush_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NUMBRUSH_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    NUMBRUSH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    NUMBRUSH_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The tests keep the developer defaults: without a catalogue host the old loopback host
  # (127.0.0.1:8443), not the installed catalogue; analytics on until a test says otherwise;
  # "Rate us" and "Share the app" open the store page; stored catalogue answers stay in
  # the preference store. They run through `env` (gtest_discover_tests
  # runs a target's emulator for discovery and for every test), since a list in its
  # PROPERTIES does not survive.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
    env NUMBRUSH_CATALOGUE_EMBEDDED=0 NUMBRUSH_SERVICES_ANALYTICS=1 NUMBRUSH_LINKS_RATE=store
        NUMBRUSH_LINKS_SHARE=store NUMBRUSH_CATALOGUE_ANSWERSINPREFERENCES=1)
  # A test that calls GTEST_SKIP (a missing corpus, font or GPU) counts as skipped in
  # ctest's summary, with its reason in the output.
  set(serial)
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${serial})
endfunction()

# numbrush_test_support(NAME SOURCES ... [DEPS ...]): a static library of fixtures and
# helpers shared by several test binaries (tests/support).
function(numbrush_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NUMBRUSH_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    NUMBRUSH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    NUMBRUSH_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# numbrush_benchmark(NAME SOURCES ... [DEPS ...])
function(numbrush_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NUMBRUSH_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    NUMBRUSH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    NUMBRUSH_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()
