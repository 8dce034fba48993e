# Shared shape of the three components: sources found by glob (so parallel work never edits one list),
# one GoogleTest binary per component from tests/*_test.cpp, one benchmark binary from bench/*.cpp.

# Collects src/**/*.cpp of the current component, leaving out program entry points (*_main.cpp) and the folders
# named after EXCLUDE (built as libraries of their own).
function(qv_component_sources out_var)
  cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  foreach(folder IN LISTS S_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/")
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# qv_component_tests(<name> LIBS <libs...>): builds <name> from tests/*_test.cpp and registers its tests
# with the label `unit`. Test data beside the tests is found through QV_TEST_DATA_DIR.
function(qv_component_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp")
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  qv_warnings(${name})
  gtest_discover_tests(${name} PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endfunction()

# qv_component_bench(<name> LIBS <libs...>): one Google Benchmark binary from bench/*.cpp (not run by tests).
function(qv_component_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp")
  if(NOT benches)
    return()
  endif()
  add_executable(${name} ${benches})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  qv_warnings(${name})
endfunction()
