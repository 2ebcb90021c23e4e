# The shell's libraries, lowest first. A library may link only libraries before it in this list;
# vorne_check_layers() fails the configuration when one links a library above it.
set(VORNE_LAYERS vorne_engine vorne_script vorne_core vorne_formats vorne_content vorne_platform
    vorne_navigation vorne_ui vorne_camera vorne_presentation vorne_devtools vorne_boot)

# vorne_library(NAME DIRS dir... [DEPS dep...]): a static library of every .cpp below the DIRS.
# Sources are globbed so that adding a file needs no edit here.
function(vorne_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;DEPS")
  set(srcs)
  foreach(dir ${arg_DIRS})
    file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(NOT srcs)
    # A subsystem whose first sources have not landed yet still takes part in the link graph.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_DEPS})
endfunction()

# Fails when a layer links a layer above it (directly), so the arrows of the design only point down.
function(vorne_check_layers)
  list(LENGTH VORNE_LAYERS count)
  foreach(name ${VORNE_LAYERS})
    if(NOT TARGET ${name})
      continue()
    endif()
    list(FIND VORNE_LAYERS ${name} own)
    get_target_property(deps ${name} LINK_LIBRARIES)
    foreach(dep ${deps})
      list(FIND VORNE_LAYERS "${dep}" other)
      if(other GREATER_EQUAL own)
        message(FATAL_ERROR "${name} links ${dep}, which is not below it in VORNE_LAYERS")
      endif()
    endforeach()
  endforeach()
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

# vorne_bench(FILE [DEPS ...]): one Google Benchmark executable per source file. Its main
# (bench/support/bench_main.cpp) runs with random interleaving and five repetitions unless the
# command line says otherwise.
function(vorne_bench file)
  get_filename_component(stem ${file} NAME_WE)
  if(NOT TARGET vorne_bench_main)
    add_library(vorne_bench_main STATIC ${PROJECT_SOURCE_DIR}/bench/support/bench_main.cpp)
    target_link_libraries(vorne_bench_main PUBLIC benchmark::benchmark)
  endif()
  add_executable(bench_${stem} ${file})
  target_link_libraries(bench_${stem} PRIVATE ${ARGN} vorne_bench_main)
endfunction()

# vorne_fuzz(FILE [DEPS ...]): one libFuzzer target per source file.
function(vorne_fuzz file)
  get_filename_component(stem ${file} NAME_WE)
  add_executable(fuzz_${stem} ${file})
  target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${stem} PRIVATE ${ARGN})
endfunction()

include(GoogleTest)
