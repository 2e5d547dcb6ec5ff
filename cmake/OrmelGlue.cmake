# Scripting glue generated from the interface descriptions at build time.
#
#   ormel_scripting_glue(<target> MODULE <Name> DESCRIPTION <xml> [PENDING <file>]
#                        [API_HEADER <include>] [DESCRIPTIONS <Name> <xml>...])
#
# Runs GlueGenerator (tools/glue-generator) on the description of <Name> and
# adds the rows source it writes to <target>. DESCRIPTIONS gives every other
# description the module includes. Outputs, all in the build tree:
#   <build>/generated/glue/Glue/<Name>I.h   interface types and API entries of
#       the module's built functions in Ormel::<Name>I (or, with API_HEADER,
#       an include of the module's hand-written declarations);
#   <target dir>/generated/glue/<Name>Glue.cpp   the registration rows,
#       defining Ormel::Script::glueRows<Name>().
# PENDING lists, one a line, the functions, auto-value methods and events
# whose engine entry is not built yet; they answer "Not yet implemented".
# Every other scriptable function must have its entry: a missing one is a
# link error, a wrong signature a compile error naming the function.
#
# The generator reads the descriptions through the catalogue's own reader, so
# it links the Core library: Core's own interface types and entries are
# therefore declared by hand (API_HEADER), and every module above Core may
# use the generated header (include "Glue/<Name>I.h").

set(ORMEL_GLUE_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated/glue)

function(ormel_glue_generator)
  if(TARGET GlueGenerator)
    return()
  endif()
  add_executable(GlueGenerator ${PROJECT_SOURCE_DIR}/tools/glue-generator/GlueGenerator.cpp)
  target_link_libraries(GlueGenerator PRIVATE OrmelCore)
  ormel_apply_warnings(GlueGenerator)
endfunction()

function(ormel_scripting_glue target)
  cmake_parse_arguments(ARG "" "MODULE;DESCRIPTION;PENDING;API_HEADER" "DESCRIPTIONS" ${ARGN})
  if(NOT ARG_MODULE OR NOT ARG_DESCRIPTION)
    message(FATAL_ERROR "ormel_scripting_glue(${target}): MODULE and DESCRIPTION are required")
  endif()
  ormel_glue_generator()
  get_filename_component(description "${ARG_DESCRIPTION}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(texts "${ARG_MODULE}=${description}")
  set(inputs "${description}")
  list(LENGTH ARG_DESCRIPTIONS count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE 0 ${last} 2)
      math(EXPR fileIndex "${index} + 1")
      list(GET ARG_DESCRIPTIONS ${index} name)
      list(GET ARG_DESCRIPTIONS ${fileIndex} file)
      get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      list(APPEND texts "${name}=${file}")
      list(APPEND inputs "${file}")
    endforeach()
  endif()
  set(options "")
  if(ARG_PENDING)
    get_filename_component(pending "${ARG_PENDING}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND options --pending "${pending}")
    list(APPEND inputs "${pending}")
  endif()
  if(ARG_API_HEADER)
    list(APPEND options --api-header "${ARG_API_HEADER}")
  endif()

  set(header "${ORMEL_GLUE_INCLUDE_DIR}/Glue/${ARG_MODULE}I.h")
  set(rows "${CMAKE_CURRENT_BINARY_DIR}/generated/glue/${ARG_MODULE}Glue.cpp")
  # The generator is a build tool: the sanitizers' leak report at its exit
  # is not the build's business.
  add_custom_command(
    OUTPUT "${header}" "${rows}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ORMEL_GLUE_INCLUDE_DIR}/Glue"
            "${CMAKE_CURRENT_BINARY_DIR}/generated/glue"
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:GlueGenerator> --module ${ARG_MODULE} --header "${header}"
            --header-include "Glue/${ARG_MODULE}I.h" --rows "${rows}" ${options} ${texts}
    DEPENDS GlueGenerator ${inputs}
    COMMENT "Generating the scripting glue of ${ARG_MODULE}"
    VERBATIM)
  target_sources(${target} PRIVATE "${rows}")
  # Each module's glue defines its own row table and value shapes under the
  # same names: it is compiled on its own, never batched with other files.
  set_source_files_properties("${rows}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_include_directories(${target} PUBLIC ${ORMEL_GLUE_INCLUDE_DIR})
  set_property(GLOBAL APPEND PROPERTY ORMEL_GLUE_HEADERS "${header}")
endfunction()
