# Build helpers shared by every folder.
#
# The staged installation (build/stage) is the program folder: every program and every
# shared library lies there side by side, with the installation's data files, exactly as
# the product is installed. Shared libraries have no "lib" prefix so that the name a caller
# loads ("prefstore.dll" -> prefstore.so) maps one to one.

set(PELORIN_STAGE ${CMAKE_BINARY_DIR}/stage)
set(PELORIN_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(MAKE_DIRECTORY ${PELORIN_STAGE})
set(PELORIN_TEST_BIN ${CMAKE_BINARY_DIR}/tests)

# The program folder of an installation, below the prefix (cmake/Install.cmake). Each program,
# library and data file of the stage that a user's installation needs has an install() rule
# that puts it there (so `cmake --install --strip` strips the programs and libraries and the
# manifest lists them); what only the tests need is marked STAGE_ONLY and stays in the stage.
set(PELORIN_PROGRAM_FOLDER lib/pelorin)
# Before any install() rule: which folders of the layout the install makes, so that the
# layout opens them to every account whatever the installing account's umask
# (cmake/install_layout.cmake).
install(CODE "
  set(PELORIN_PROGRAM_FOLDER \"${PELORIN_PROGRAM_FOLDER}\")
  include(\"${PELORIN_CMAKE_DIR}/install_places.cmake\")
  pelorin_note_missing_folders()
")

# The test fleet of this build (sim/README.md). Its first address comes from
# PELORIN_FLEET_BASE at configure time, so that several builds on one machine run their
# suites side by side, each with a fleet of its own; tests read the addresses from the
# fleet's state folder (testsupport/fleet.h).
set(PELORIN_FLEET_STATE ${CMAKE_BINARY_DIR}/fleet)
if(DEFINED ENV{PELORIN_FLEET_BASE})
  set(PELORIN_FLEET_BASE $ENV{PELORIN_FLEET_BASE} CACHE STRING "first address of the test fleet")
else()
  set(PELORIN_FLEET_BASE 127.0.10.1 CACHE STRING "first address of the test fleet")
endif()
# The fleet owns the /24 of its base: its silent address (.254) lies there and the search
# tests ask the whole block. So the base is a block's first host, and builds side by side
# differ in the first three parts of their bases.
if(NOT PELORIN_FLEET_BASE MATCHES "^127\\.[0-9]+\\.[0-9]+\\.1$")
  message(FATAL_ERROR "PELORIN_FLEET_BASE is ${PELORIN_FLEET_BASE}: it must be the first host of "
                      "a loopback /24 of its own (127.A.B.1)")
endif()

# The mail test peer (sim/mail/README.md): its certificates, made by the CTest fixture
# "mailpeer", and Debian's Python, which has python3-aiosmtpd (a python3 earlier on PATH may
# not).
set(PELORIN_MAIL_PEER_DIR ${CMAKE_BINARY_DIR}/mailpeer)
find_program(PELORIN_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PELORIN_SYSTEM_PYTHON)
  find_program(PELORIN_SYSTEM_PYTHON NAMES python3 REQUIRED)
endif()

# BUILD_TESTING=OFF builds the deliverables only: no test or benchmark program, so neither
# GoogleTest nor the benchmark library is needed. Every folder keeps its tests in tests/ and
# its benchmarks in bench/, which are then not added; a test that pelorin_test declares
# elsewhere is left out of the build (declared, so that the files adding to it stay valid).
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
else()
  macro(add_subdirectory folder)
    if(NOT "${folder}" MATCHES "(^|/)(tests|bench)/?$")
      _add_subdirectory(${folder} ${ARGN})
    endif()
  endmacro()
endif()

# pelorin_shared_library(name SOURCES ... [LINK ...] [STAGE_ONLY])
# A run-time loaded library with extern "C" exports; every other symbol is hidden.
# STAGE_ONLY: a stand-in the tests load, not installed.
function(pelorin_shared_library name)
  cmake_parse_arguments(A "STAGE_ONLY" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${PELORIN_STAGE})
  target_link_libraries(${name} PRIVATE ${A_LINK})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  if(A_STAGE_ONLY)
    set_property(GLOBAL APPEND PROPERTY PELORIN_STAGE_ONLY_FILES ${name}.so)
  else()
    install(TARGETS ${name} LIBRARY DESTINATION ${PELORIN_PROGRAM_FOLDER})
  endif()
  # A library without an export map of its own still keeps its C++ symbols inside.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _pelorin_default_export_map [[${name}]])")
endfunction()

function(_pelorin_default_export_map name)
  get_target_property(_opts ${name} LINK_OPTIONS)
  if(NOT "${_opts}" MATCHES "version-script")
    target_link_options(${name} PRIVATE
      -Wl,--version-script=${PELORIN_CMAKE_DIR}/hide-cxx-symbols.map)
  endif()
endfunction()

# pelorin_program(name SOURCES ... [LINK ...] [STAGE_ONLY])
# A program of the program folder; an installation gets it with a launcher on the PATH
# (cmake/install_layout.cmake). STAGE_ONLY: a stand-in or a build tool, not installed.
function(pelorin_program name)
  cmake_parse_arguments(A "STAGE_ONLY" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELORIN_STAGE})
  target_link_libraries(${name} PRIVATE ${A_LINK})
  if(A_STAGE_ONLY)
    set_property(GLOBAL APPEND PROPERTY PELORIN_STAGE_ONLY_FILES ${name})
  else()
    install(TARGETS ${name} RUNTIME DESTINATION ${PELORIN_PROGRAM_FOLDER})
    set_property(GLOBAL APPEND PROPERTY PELORIN_LAUNCHED_PROGRAMS ${name})
  endif()
endfunction()

# pelorin_test(name SOURCES ... [LINK ...] [DEPENDS targets...] [LABELS ...] [FIXTURES ...]
#              [PREFIX text])
# A GoogleTest binary; DEPENDS names the staged targets it loads or starts at run time,
# so that they are built first. FIXTURES names CTest fixtures it requires (the simulated
# fleet, for instance). PREFIX goes in front of every CTest name of the binary ("unitconf."),
# so that `ctest -R` finds an area's tests by it. Every test links testsupport (the helpers
# tests share). The label "threaded" marks the tests of programs that run threads:
# scripts/test --sanitize runs them under ThreadSanitizer too.
function(pelorin_test name)
  cmake_parse_arguments(A "" "PREFIX" "SOURCES;LINK;DEPENDS;LABELS;FIXTURES" ${ARGN})
  if(NOT BUILD_TESTING)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELORIN_TEST_BIN})
  target_link_libraries(${name} PRIVATE ${A_LINK} testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PELORIN_STAGE_DIR="${PELORIN_STAGE}"
    PELORIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PELORIN_BINARY_DIR="${CMAKE_BINARY_DIR}"
    PELORIN_FLEET_STATE_DIR="${PELORIN_FLEET_STATE}")
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  if("threaded" IN_LIST A_LABELS)
    set_property(GLOBAL APPEND PROPERTY PELORIN_THREADED_TESTS ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${A_PREFIX}"
                       PROPERTIES ENVIRONMENT "PELORIN_STAGE_DIR=${PELORIN_STAGE}")
  # The discovery hands each property on as one value (a list is cut to its first item), so
  # the fixtures and labels, which may be lists, are set on the discovered tests by a script
  # CTest reads after the discovery's own.
  if(A_FIXTURES OR A_LABELS)
    set(_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_list_properties.cmake")
    file(WRITE "${_script}"
         "foreach(_test IN LISTS ${name}_TESTS)\n"
         "  set_tests_properties(\"\${_test}\" PROPERTIES\n"
         "    FIXTURES_REQUIRED \"${A_FIXTURES}\" LABELS \"${A_LABELS}\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_script}")
  endif()
endfunction()

# pelorin_stage_files(DEST subfolder FILES ... [STAGE_ONLY]): copies installation data into
# the stage, and installs it in the same place of the program folder unless STAGE_ONLY.
function(pelorin_stage_files)
  cmake_parse_arguments(A "STAGE_ONLY" "DEST" "FILES" ${ARGN})
  set(_dest ${PELORIN_STAGE})
  set(_installed ${PELORIN_PROGRAM_FOLDER})
  if(A_DEST)
    set(_dest ${PELORIN_STAGE}/${A_DEST})
    set(_installed ${PELORIN_PROGRAM_FOLDER}/${A_DEST})
  endif()
  foreach(f IN LISTS A_FILES)
    get_filename_component(_n ${f} NAME)
    configure_file(${f} ${_dest}/${_n} COPYONLY)
  endforeach()
  if(NOT A_STAGE_ONLY AND A_FILES)
    install(FILES ${A_FILES} DESTINATION ${_installed})
  endif()
endfunction()

# pelorin_usage(target [README file]): the program's --help text, the fenced block of the
# section "Usage" of its README (default the one beside it; cmake/usage_text.py), made into
# the header "program_usage.h", which the program's main includes.
function(pelorin_usage target)
  cmake_parse_arguments(A "" "README" "" ${ARGN})
  set(_readme ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
  if(A_README)
    set(_readme ${A_README})
  endif()
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/usage_${target})
  set(_header ${_dir}/program_usage.h)
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(OUTPUT ${_header}
    COMMAND ${PELORIN_SYSTEM_PYTHON} ${PELORIN_CMAKE_DIR}/usage_text.py ${_readme} ${_header}
    DEPENDS ${_readme} ${PELORIN_CMAKE_DIR}/usage_text.py
    COMMENT "usage text of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${_header})
  target_include_directories(${target} PRIVATE ${_dir})
endfunction()
