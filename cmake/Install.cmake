# `cmake --install`: a working installation under the prefix (default /opt/pelorin, the place
# for add-on software). The programs, libraries and data files come by the install() rules
# of their folders (cmake/Pelorin.cmake); the rest is laid out at install time by
# cmake/install_layout.cmake, so that `--prefix` and `DESTDIR` both hold:
#
#   <prefix>/lib/pelorin/          the program folder: programs, libraries and data side by
#                                  side (docs/platform.md), the installation's group
#   <prefix>/bin/pelorin-<name>    one launcher per program: no name on the PATH collides with
#                                  another package's (Debian has a "discover")
#   <prefix>/lib/systemd/system/   the scheduler's unit
#   <prefix>/share/applications/,  desktop entries of the console and the configurator, and
#   <prefix>/share/icons/          their icon
#   <var>/registry/, <var>/user/   the variable data: the machine hive and the user folder
#                                  (<program folder>/user leads there), 02770 with the
#                                  installation's group; <var> is /var/opt/pelorin for a
#                                  prefix /opt/pelorin, else <prefix>/var
#   $XDG_CONFIG_HOME/pelorin/      each desktop user's settings (the user's hive)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/pelorin CACHE PATH "where cmake --install lays out the installation" FORCE)
endif()
set(PELORIN_SERVICE_USER root CACHE STRING "the account the installed scheduler unit runs as")
set(PELORIN_INSTALL_GROUP pelorin CACHE STRING
    "the group of the installation's accounts: it gets the program folder, the variable data and the scheduler's runtime folder")
if(NOT PELORIN_INSTALL_GROUP MATCHES "^[a-z_][a-z0-9_-]*$")
  message(FATAL_ERROR "PELORIN_INSTALL_GROUP is \"${PELORIN_INSTALL_GROUP}\": a group name of "
                      "lower-case letters, digits, '_' and '-' is needed")
endif()
set(PELORIN_UPDATE_SIGNING_KEY "" CACHE FILEPATH
    "the maker's public update-signing key (PEM) for the program folder; empty: none is installed")
# The simulated update service's key serves the stage's tests only: its private half is in
# the repository (sim/update-service/), so anyone could sign an update it opens.
set(_test_signing_key ${CMAKE_SOURCE_DIR}/sim/update-service/update-signing.pem)
if(PELORIN_UPDATE_SIGNING_KEY)
  if(NOT EXISTS "${PELORIN_UPDATE_SIGNING_KEY}")
    message(FATAL_ERROR "PELORIN_UPDATE_SIGNING_KEY names ${PELORIN_UPDATE_SIGNING_KEY}, which does not exist")
  endif()
  file(SHA256 "${PELORIN_UPDATE_SIGNING_KEY}" _named_key)
  file(SHA256 "${_test_signing_key}" _test_key)
  if(_named_key STREQUAL _test_key)
    message(FATAL_ERROR "PELORIN_UPDATE_SIGNING_KEY names the simulated update service's test key, "
                        "whose private half is public: name the maker's public update-signing key")
  endif()
endif()

# pelorin_install_layout(): called once every folder is added, so that every program has
# declared itself. The layout runs after the install() rules of the programs and files.
function(pelorin_install_layout)
  get_property(_launched_programs GLOBAL PROPERTY PELORIN_LAUNCHED_PROGRAMS)
  list(SORT _launched_programs)
  get_property(_stage_only_files GLOBAL PROPERTY PELORIN_STAGE_ONLY_FILES)
  install(CODE "
  set(PELORIN_PROGRAM_FOLDER \"${PELORIN_PROGRAM_FOLDER}\")
  set(PELORIN_LAUNCHED_PROGRAMS \"${_launched_programs}\")
  set(PELORIN_STAGE_ONLY_FILES \"${_stage_only_files}\")
  set(PELORIN_TEMPLATES \"${CMAKE_SOURCE_DIR}/data/desktop\")
  set(PELORIN_LAYOUT_SCRATCH \"${CMAKE_BINARY_DIR}/install-layout\")
  set(PELORIN_SERVICE_USER \"${PELORIN_SERVICE_USER}\")
  set(PELORIN_INSTALL_GROUP \"${PELORIN_INSTALL_GROUP}\")
  set(PELORIN_UPDATE_SIGNING_KEY \"${PELORIN_UPDATE_SIGNING_KEY}\")
  set(PELORIN_TEST_SIGNING_KEY \"${_test_signing_key}\")
")
  install(SCRIPT ${PELORIN_CMAKE_DIR}/install_layout.cmake)
endfunction()
