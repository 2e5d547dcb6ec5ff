# One static library per engine module.
#
#   ormel_module(<Name> [DEPENDS <Module>...] [LIBS <target>...])
#
# Sources are every .cpp below src/<Name>. DEPENDS names other engine modules,
# which must already be declared: declaring modules lowest first keeps the graph
# free of cycles, and the check below makes a forward reference a hard error.
# LIBS names outside libraries the module links against.

set(ORMEL_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(ORMEL_WERROR)
  list(APPEND ORMEL_WARNINGS -Werror)
endif()

if(ORMEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(ormel_apply_warnings target)
  target_compile_options(${target} PRIVATE ${ORMEL_WARNINGS})
endfunction()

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
  set_property(GLOBAL APPEND PROPERTY ORMEL_MODULES ${name})
endfunction()

# One GoogleTest program per module: every .cpp below tests/<Name>.
function(ormel_module_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}Tests ${sources})
  target_link_libraries(${name}Tests PRIVATE Ormel${name} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name}Tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  ormel_apply_warnings(${name}Tests)
  if(ORMEL_QUICK_TESTS)
    target_compile_options(${name}Tests PRIVATE -O0)
  endif()
  gtest_discover_tests(${name}Tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()
