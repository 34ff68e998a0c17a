# Fuzz targets of the save loader, the input-script reader and the character-table tool.
#
# With clang each target is a libFuzzer program fuzz_<target>; with CUBETRIO_FUZZ=ON the engine
# and game libraries also get libFuzzer's coverage instrumentation (use a build folder of its
# own). With any other compiler each target is a replay program fuzz_replay_<target> that runs it
# once on every file of its corpus. Either way the corpora in fuzz/corpus/<target>/ are CTest
# tests (label "fuzz"). The crash and fault programs of tests/reliability come in from here too.
if(EMSCRIPTEN OR NOT CUBETRIO_TESTS)
  return()
endif()

option(CUBETRIO_FUZZ "Instrument the engine and game libraries for libFuzzer (clang only)" OFF)

set(CUBETRIO_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CUBETRIO_FUZZ_TARGETS store_format store_load script character_table)
set(CUBETRIO_LIBFUZZER OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CUBETRIO_LIBFUZZER ON)
  if(CUBETRIO_FUZZ)
    target_compile_options(ctengine PRIVATE -fsanitize=fuzzer-no-link)
    target_compile_options(ctgame PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endif()

foreach(target ${CUBETRIO_FUZZ_TARGETS})
  set(source ${CUBETRIO_FUZZ_DIR}/${target}_fuzz.cpp)
  set(corpus ${CUBETRIO_FUZZ_DIR}/corpus/${target})
  if(CUBETRIO_LIBFUZZER)
    set(program fuzz_${target})
    add_executable(${program} ${source})
    target_compile_options(${program} PRIVATE -fsanitize=fuzzer)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    # -runs=0 runs every corpus file once and stops.
    add_test(NAME ${program} COMMAND ${program} -runs=0 ${corpus})
  else()
    set(program fuzz_replay_${target})
    add_executable(${program} ${source} ${CUBETRIO_FUZZ_DIR}/replay_main.cpp)
    add_test(NAME ${program} COMMAND ${program} ${corpus})
  endif()
  target_include_directories(${program} PRIVATE ${CUBETRIO_FUZZ_DIR} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${program} PRIVATE ctgame)
  set_tests_properties(${program} PROPERTIES LABELS fuzz)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/../tests/reliability/reliability.cmake OPTIONAL)
