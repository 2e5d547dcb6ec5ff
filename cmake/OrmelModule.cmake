# One static library per engine module.
#
#   ormel_module(<Name> [DEPENDS <Module>...] [LIBS <target>...])
#
# Sources are every .cpp below src/<Name>. DEPENDS names other engine modules,
# which must already be declared: declaring modules lowest first keeps the graph
# free of cycles, and the check below makes a forward reference a hard error.
# LIBS names outside libraries the module links against.

set(ORMEL_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# g++ 12 reports impossible overlaps inside its own std::string code when
# optimising (a known false positive of that release).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ORMEL_WARNINGS -Wno-restrict)
endif()
if(ORMEL_WERROR)
  list(APPEND ORMEL_WARNINGS -Werror)
endif()

# The undefined-behaviour sanitizer runs without three of its checks, which
# instrument every memory access and pointer step and so double the compile
# time of the whole check build: null (the address sanitizer already reports
# a null dereference with its stack), alignment (x86-64 loads any alignment,
# and the readers copy bytes out of buffers) and pointer-overflow. Its other
# checks stay: integer overflow, shifts, bounds, dynamic types (vptr), enum
# and bool values, float casts, missing returns.
if(ORMEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=null,alignment,pointer-overflow
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(ormel_apply_warnings target)
  target_compile_options(${target} PRIVATE ${ORMEL_WARNINGS})
endfunction()

set(ORMEL_MODULE_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <list> <map>
    <memory> <mutex> <ostream> <set> <string> <string_view> <unordered_map> <utility> <vector>)

set(ORMEL_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per translation unit of an engine module")

function(ormel_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT TARGET Ormel${dep})
      message(FATAL_ERROR "Module ${name} depends on ${dep}, which is not declared before it")
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(Ormel${name} STATIC ${sources})
  target_include_directories(Ormel${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM ARG_DEPENDS PREPEND Ormel OUTPUT_VARIABLE dep_targets)
  target_link_libraries(Ormel${name} PUBLIC ${dep_targets} ${ARG_LIBS})
  ormel_apply_warnings(Ormel${name})
  # The standard headers nearly every source file includes are parsed once
  # per module: they are about half the compile time of a typical file.
  target_precompile_headers(Ormel${name} PRIVATE ${ORMEL_MODULE_PCH_HEADERS})
  # The module compiles as batches of source files, each batch one
  # translation unit: the headers and inline code every file of a module
  # shares are compiled once per batch, not once per file (a fifth of the
  # compile time of the sanitized build; 16 files a batch rather than 8 save
  # a further sixth of the test programs' compile time). Names private to a
  # file (anonymous namespace, static) must therefore be unique within its
  # module.
  set_target_properties(Ormel${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORMEL_UNITY_BATCH_SIZE})
  set_property(GLOBAL APPEND PROPERTY ORMEL_MODULES ${name})
endfunction()

# Runs a GoogleTest program as a few CTest entries, <target>.<i>of<n>, each a
# GoogleTest shard (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX): a sanitized
# process start costs far more than most tests, so tests share processes.
# A failing shard's output names its failed tests. Tests that need a fresh
# process of their own (start-up, crashes, exit codes) are death tests.
#
#   ormel_test_program(<target> [SHARDS <n>] [ENVIRONMENT <VAR=value>...])
function(ormel_test_program target)
  cmake_parse_arguments(ARG "" "SHARDS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 2)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(entry ${target}.${number}of${ARG_SHARDS})
    set(environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${index} ${ARG_ENVIRONMENT})
    add_test(NAME ${entry} COMMAND ${target})
    set_tests_properties(${entry} PROPERTIES TIMEOUT 600 ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# One GoogleTest program per module: every .cpp below tests/<Name>.
#
#   ormel_module_tests(<Name> [SHARDS <n>] [ENVIRONMENT <VAR=value>...])
function(ormel_module_tests name)
  cmake_parse_arguments(ARG "" "SHARDS" "ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}Tests ${sources})
  target_link_libraries(${name}Tests PRIVATE Ormel${name} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name}Tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name}Tests PRIVATE ORMEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  ormel_apply_warnings(${name}Tests)
  # Batched like the engine modules: most of a test file's compile time is
  # the module headers and their templates. A fixture in an anonymous
  # namespace is then seen from a batch file, which g++ reports (it is not a
  # fault: the batch is one translation unit).
  set_target_properties(${name}Tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORMEL_UNITY_BATCH_SIZE})
  target_compile_options(${name}Tests PRIVATE -Wno-subobject-linkage)
  if(ORMEL_QUICK_TESTS)
    target_compile_options(${name}Tests PRIVATE -O0)
  endif()
  # The test framework's headers are parsed once per program, not once per
  # test file.
  target_precompile_headers(${name}Tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> <functional> <map> <memory>
                            <set> <string> <vector>)
  ormel_test_program(${name}Tests SHARDS ${ARG_SHARDS} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()
