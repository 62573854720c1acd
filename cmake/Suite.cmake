# suite_library(<name> DEPS <libs...>)
# One library per subsystem folder; every .cpp/.h of the folder (ui/ excluded) belongs to it.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # Libraries are layers added from the bottom up: a library of the tree that is not defined yet
  # sits above this one (or is this one), and linking it would tie two layers to each other.
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^(lib|core|db|map|seismic|apps|resources)_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} links ${dep}, which is not a library below it")
    endif()
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder whose first unit is still being written links as an empty library.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${srcs} "// no units yet\n")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# Every test runs under a time limit, so that a test that hangs fails under its own name and the run
# goes on. The limit is far above what a test takes on a loaded machine; the sanitizer builds run
# several times slower and get a multiple of it. Test programs that start other programs, wait for
# their windows or build installations take longer and are named in SUITE_LONG_TESTS.
set(SUITE_TEST_TIMEOUT 120 CACHE STRING "Seconds a test may run before it fails")
set(SUITE_LONG_TEST_TIMEOUT 600 CACHE STRING "Seconds a test of SUITE_LONG_TESTS may run before it fails")
set(SUITE_LONG_TESTS
  test_apps_browser_ui test_apps_install test_apps_map_ui test_apps_seismic_ui test_apps_translations
  test_apps_interpretation_ui test_apps_database_ui)
if(SUITE_SANITIZE OR SUITE_TSAN)
  set(SUITE_TIMEOUT_FACTOR 4)
else()
  set(SUITE_TIMEOUT_FACTOR 1)
endif()

# suite_timeout(<out> <test program name>): the time limit of the tests of that program, in seconds.
function(suite_timeout out name)
  if(name IN_LIST SUITE_LONG_TESTS)
    math(EXPR seconds "${SUITE_LONG_TEST_TIMEOUT} * ${SUITE_TIMEOUT_FACTOR}")
  else()
    math(EXPR seconds "${SUITE_TEST_TIMEOUT} * ${SUITE_TIMEOUT_FACTOR}")
  endif()
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# The tests find the folder of their data files at run time (tests/support/TestData.h reads this
# file, found upwards from the test program). A path compiled in would differ between two checkouts
# and make a second checkout compile every test again instead of taking it from the compiler cache.
file(WRITE ${CMAKE_BINARY_DIR}/SuiteTestData.txt "${PROJECT_SOURCE_DIR}/tests/data\n")

# Qt's test library gives every program that links it its build and source folders as absolute
# paths on the compiler's command line (for QFINDTESTDATA and QTEST_MAIN, which no test here uses),
# and so the same compiled object could not serve a second checkout. Found here, at the top, the
# library's target is the one every folder below sees.
find_package(Qt6 QUIET COMPONENTS Test)
if(TARGET Qt6::Test)
  get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
endif()

# suite_test(<name> DEPS <libs...> [PROPERTIES <test properties...>]): one GoogleTest executable from
# every .cpp of the current folder; PROPERTIES are set on each of its tests (a TIMEOUT among them
# replaces the default).
function(suite_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # Qt's strings print as text in every failure message (found on the include path above).
  target_compile_options(${name} PRIVATE "SHELL:-include QtPrinting.h")
  suite_timeout(timeout ${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout} ${ARG_PROPERTIES})
endfunction()

# suite_pg_server(): the private PostgreSQL server of a test run, as the CTest fixture "PgServer".
# Tests that require it find its socket folder in the file SUITE_PG_STATE names, relative to the
# build folder (so that the compiled tests are the same in every checkout); when the server
# cannot start they are not run, which fails the run. The start and stop tests exist once for the
# whole tree: a second pair (in another folder, under the same names) is not tied to the fixture by
# CTest and ran in the middle of the run, ending the server other tests were using.
function(suite_pg_server)
  set(state ${PROJECT_BINARY_DIR}/pg-test-server.state)
  set(SUITE_PG_STATE pg-test-server.state PARENT_SCOPE)
  get_property(added GLOBAL PROPERTY SUITE_PG_SERVER_ADDED)
  if(added)
    return()
  endif()
  set_property(GLOBAL PROPERTY SUITE_PG_SERVER_ADDED TRUE)
  add_test(NAME pg_server_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-server.sh start ${state})
  add_test(NAME pg_server_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-server.sh stop ${state})
  suite_timeout(timeout pg_server)
  set_tests_properties(pg_server_start PROPERTIES FIXTURES_SETUP PgServer TIMEOUT ${timeout})
  set_tests_properties(pg_server_stop PROPERTIES FIXTURES_CLEANUP PgServer TIMEOUT ${timeout})
endfunction()

# suite_fuzz_target(<name> DEPS <libs...>)
# Called from fuzz/<name>/CMakeLists.txt with fuzz.cpp defining LLVMFuzzerTestOneInput.
# Every build gets a replay executable that runs the saved inputs of corpus/ as a test;
# a clang build with SUITE_FUZZ also gets the libFuzzer executable fuzz_<name>.
function(suite_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(replay_${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz.cpp ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_link_libraries(replay_${name} PRIVATE ${ARG_DEPS})
  add_test(NAME fuzz_replay_${name}
    COMMAND replay_${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  suite_timeout(timeout fuzz_replay_${name})
  set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT ${timeout})
  if(SUITE_FUZZ)
    add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# suite_benchmark(<name> [HEAP_PEAK] DEPS <libs...>): every .cpp of the current bench folder, Google
# Benchmark main; the helpers shared by benchmarks are in bench/support. HEAP_PEAK links the exact heap
# counter of bench/support/HeapPeak.h, which takes over malloc and free for the whole program.
function(suite_benchmark name)
  cmake_parse_arguments(ARG "HEAP_PEAK" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_HEAP_PEAK)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/bench/support/HeapPeak.cpp)
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
endfunction()

# suite_modules_beside(): called once every target is defined. A library that loads modules from
# the program folder at run time names them in its SUITE_MODULES property (modules with a PREFIX ""
# and an OUTPUT_NAME); each executable of the build that links such a library, directly or through
# others, gets a copy of those modules beside it, as the programs have them in the program folder (an executable whose own test is that the
# module is missing sets SUITE_WITHOUT_MODULES).
function(_suite_targets_of dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _suite_targets_of(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_suite_modules_of target out)
  set(modules "")
  set(pending ${target})
  set(seen "")
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending t)
    list(LENGTH pending left)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(own ${t} SUITE_MODULES)
    if(own)
      list(APPEND modules ${own})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${t} ${property})
      if(NOT links)
        continue()
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(APPEND pending ${link})
      endforeach()
      list(LENGTH pending left)
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES modules)
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

function(suite_modules_beside)
  _suite_targets_of(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(without ${target} SUITE_WITHOUT_MODULES)
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT folder)
      get_target_property(folder ${target} BINARY_DIR)
    endif()
    if(NOT type STREQUAL "EXECUTABLE" OR without OR folder STREQUAL SUITE_PROGRAM_DIR)
      continue()
    endif()
    _suite_modules_of(${target} modules)
    foreach(module IN LISTS modules)
      get_target_property(name ${module} OUTPUT_NAME)
      get_target_property(suffix ${module} SUFFIX)
      if(NOT suffix)
        set(suffix ${CMAKE_SHARED_MODULE_SUFFIX})
      endif()
      # One copy a folder, kept current with the module as any output of the build is.
      string(MD5 key "${folder}/${module}")
      set(copy suite_module_copy_${key})
      if(NOT TARGET ${copy})
        add_custom_command(OUTPUT ${folder}/${name}${suffix}
          COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${module}> ${folder}
          DEPENDS ${module} VERBATIM)
        add_custom_target(${copy} DEPENDS ${folder}/${name}${suffix})
      endif()
      add_dependencies(${target} ${copy})
    endforeach()
  endforeach()
endfunction()
