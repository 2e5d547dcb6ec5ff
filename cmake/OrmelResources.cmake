# Resources compiled into the program (interface descriptions, shaders, fonts,
# icons, ...). Each file is packed at build time into a bzip2 stream cut into
# pieces of 1024 bytes; Core/Resources/CompiledResources.h unpacks them at run time.
#
#   ormel_compiled_resources(<target> TABLE <symbol> NAMESPACE <ns>
#                            RESOURCES <name> <file> [<name> <file>...])
#
# Generates <build dir>/generated/<symbol>.cpp, which defines
# `const Ormel::Core::CompiledResourceTable <ns>::<symbol>` listing the files
# in the order given, each under its name, and adds it to <target>. Call it in
# the directory that creates <target>, so that the target carries the rule
# that generates the file. Relative file names are taken from the current
# source directory. A missing file stops the configuration: a program without
# one of its resources must not build.

find_package(BZip2 REQUIRED)

if(NOT TARGET ResourcePacker)
  add_executable(ResourcePacker ${PROJECT_SOURCE_DIR}/tools/resource-packer/ResourcePacker.cpp)
  target_link_libraries(ResourcePacker PRIVATE BZip2::BZip2)
  ormel_apply_warnings(ResourcePacker)
endif()

function(ormel_compiled_resources target)
  cmake_parse_arguments(ARG "" "TABLE;NAMESPACE" "RESOURCES" ${ARGN})
  if(NOT ARG_TABLE OR NOT ARG_NAMESPACE)
    message(FATAL_ERROR "ormel_compiled_resources(${target}): TABLE and NAMESPACE are required")
  endif()
  list(LENGTH ARG_RESOURCES count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "ormel_compiled_resources(${target}): RESOURCES takes pairs of a name and a file")
  endif()

  set(pairs "")
  set(files "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR fileIndex "${index} + 1")
    list(GET ARG_RESOURCES ${index} name)
    list(GET ARG_RESOURCES ${fileIndex} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      message(FATAL_ERROR "ormel_compiled_resources(${target}): resource '${name}' has no file ${file}")
    endif()
    list(APPEND pairs "${name}" "${file}")
    list(APPEND files "${file}")
  endforeach()

  set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/${ARG_TABLE}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
    COMMAND ResourcePacker --output "${output}" --namespace "${ARG_NAMESPACE}" --table "${ARG_TABLE}" ${pairs}
    DEPENDS ResourcePacker ${files}
    COMMENT "Packing compiled-in resources ${ARG_TABLE}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  # Packed data gains nothing from batching, and two tables in one batch
  # would share the packer's chunk names.
  set_source_files_properties("${output}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
