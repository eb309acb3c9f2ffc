# `cmake --install`: a working installation under the prefix (default /opt/pelorin, the place
# for add-on software), laid out at install time by cmake/install_layout.cmake:
#
#   <prefix>/lib/pelorin/          the program folder: what the stage holds, programs,
#                                  libraries and data side by side (docs/platform.md)
#   <prefix>/bin/pelorin-<name>    one launcher per program: no name on the PATH collides with
#                                  another package's (Debian has a "discover")
#   <prefix>/lib/systemd/system/   the scheduler's unit
#   <prefix>/share/applications/,  desktop entries of the console and the configurator, and
#   <prefix>/share/icons/          their icon
#   <var>/registry/, <var>/user/   the variable data: the machine hive and the user folder
#                                  (<program folder>/user leads there); <var> is
#                                  /var/opt/pelorin for a prefix /opt/pelorin, else <prefix>/var
#   $XDG_CONFIG_HOME/pelorin/      each desktop user's settings (the user's hive)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/pelorin CACHE PATH "where cmake --install lays out the installation" FORCE)
endif()
set(PELORIN_SERVICE_USER root CACHE STRING "the account the installed scheduler unit runs as")

install(CODE "
  set(PELORIN_STAGE \"${PELORIN_STAGE}\")
  set(PELORIN_TEMPLATES \"${CMAKE_SOURCE_DIR}/data/desktop\")
  set(PELORIN_SERVICE_USER \"${PELORIN_SERVICE_USER}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake)
