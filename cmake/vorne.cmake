# vorne_library(NAME DIR [DEPS ...]): a static library of every .cpp below DIR.
# Sources are globbed so that adding a file needs no edit here.
function(vorne_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# vorne_test(NAME DIR [DEPS ...]): one GoogleTest executable of every .cpp in DIR, registered with CTest.
function(vorne_test name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VORNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             VORNE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# vorne_bench(FILE [DEPS ...]): one Google Benchmark executable per source file.
function(vorne_bench file)
  get_filename_component(stem ${file} NAME_WE)
  add_executable(bench_${stem} ${file})
  target_link_libraries(bench_${stem} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vorne_fuzz(FILE [DEPS ...]): one libFuzzer target per source file.
function(vorne_fuzz file)
  get_filename_component(stem ${file} NAME_WE)
  add_executable(fuzz_${stem} ${file})
  target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${stem} PRIVATE ${ARGN})
endfunction()

include(GoogleTest)
