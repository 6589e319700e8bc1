# The kinds of target this project has: libraries, tests, benchmarks and fuzzers.

include(GenerateExportHeader)
include(GoogleTest)

# qirvo_add_library(<Name>)
# The shared library qirvo_<name>, known to its users as Qirvo::<name>. Its export macro QIRVO_<NAME>_API comes from
# the generated header <Name>Export.h. List its files with qirvo_sources.
function(qirvo_add_library name)
  string(TOLOWER ${name} lower)
  string(TOUPPER ${name} upper)
  set(target qirvo_${lower})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)

  add_library(${target} SHARED)
  add_library(Qirvo::${lower} ALIAS ${target})
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${lower} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
  generate_export_header(${target}
    EXPORT_MACRO_NAME QIRVO_${upper}_API EXPORT_FILE_NAME ${generated}/${name}Export.h)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS src ${generated} FILES ${generated}/${name}Export.h)

  install(TARGETS ${target} EXPORT QirvoTargets
    LIBRARY
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qirvo/${lower})
endfunction()

# qirvo_sources(<target> [PUBLIC <header>...] [PRIVATE <source>...])
# Paths are relative to src/. Only the PUBLIC headers are installed.
function(qirvo_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  list(TRANSFORM arg_PUBLIC PREPEND src/)
  list(TRANSFORM arg_PRIVATE PREPEND src/)
  target_sources(${target} PRIVATE ${arg_PRIVATE})
  if(arg_PUBLIC)
    target_sources(${target} PUBLIC FILE_SET HEADERS FILES ${arg_PUBLIC})
  endif()
endfunction()

# qirvo_add_tests(<area> SOURCES <source>... [LIBRARIES <library>...] [DEPENDS <target>...])
# The program <area>_tests, from sources in test/. CTest runs each test in its own process, labelled with the area.
function(qirvo_add_tests area)
  if(NOT QIRVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;DEPENDS")
  list(TRANSFORM arg_SOURCES PREPEND test/)
  add_executable(${area}_tests ${arg_SOURCES})
  target_link_libraries(${area}_tests PRIVATE qirvo_test_main ${arg_LIBRARIES})
  if(arg_DEPENDS)
    add_dependencies(${area}_tests ${arg_DEPENDS})
  endif()
  gtest_discover_tests(${area}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES LABELS ${area} TIMEOUT 300)
endfunction()

# qirvo_add_benchmarks(<area> SOURCES <source>... [LIBRARIES <library>...] [DEPENDS <target>...])
# The program <area>_bench, built only on request; the target "benchmarks" builds them all.
function(qirvo_add_benchmarks area)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;DEPENDS")
  add_executable(${area}_bench EXCLUDE_FROM_ALL ${arg_SOURCES})
  target_link_libraries(${area}_bench PRIVATE qirvo_bench_main ${arg_LIBRARIES})
  if(arg_DEPENDS)
    add_dependencies(${area}_bench ${arg_DEPENDS})
  endif()
  add_dependencies(benchmarks ${area}_bench)
endfunction()

# qirvo_add_fuzzer(<name> AREA <area> SOURCES <source>... [LIBRARIES <library>...] [DEPENDS <target>...])
# The program <name>_fuzzer. In the "fuzz" preset libFuzzer drives it; in the others it is a test that replays the
# seeds and past findings in corpus/<name>/, and refuses any other argument.
function(qirvo_add_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "AREA" "SOURCES;LIBRARIES;DEPENDS")
  add_executable(${name}_fuzzer ${arg_SOURCES})
  target_link_libraries(${name}_fuzzer PRIVATE qirvo_fuzz_main ${arg_LIBRARIES})
  if(arg_DEPENDS)
    add_dependencies(${name}_fuzzer ${arg_DEPENDS})
  endif()
  add_dependencies(fuzzers ${name}_fuzzer)
  if(NOT QIRVO_BUILD_FUZZERS)
    add_test(NAME FuzzCorpus.${name} COMMAND ${name}_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    add_test(NAME FuzzCorpus.${name}.RefusesAnythingButAFolder
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/refusals $<TARGET_FILE:${name}_fuzzer>)
    set_tests_properties(FuzzCorpus.${name} FuzzCorpus.${name}.RefusesAnythingButAFolder
      PROPERTIES LABELS ${arg_AREA} TIMEOUT 300)
  endif()
endfunction()

# qirvo_libraries_below(<folder> <result>)
# The shared libraries and plug-ins that the source folder and its sub-folders define.
function(qirvo_libraries_below folder result)
  set(found)
  get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_directory_property(children DIRECTORY ${folder} SUBDIRECTORIES)
  foreach(child IN LISTS children)
    qirvo_libraries_below(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
