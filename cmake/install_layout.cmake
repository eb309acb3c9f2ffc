# Run by `cmake --install` (cmake/Install.cmake): lays out the installation under
# CMAKE_INSTALL_PREFIX (and $DESTDIR) from the stage and the templates of data/desktop.
set(_prefix "${CMAKE_INSTALL_PREFIX}")
if(_prefix MATCHES "^/opt/")
  set(_var "/var${_prefix}")
else()
  set(_var "${_prefix}/var")
endif()
set(_root "$ENV{DESTDIR}")
set(_programs "${_prefix}/lib/pelorin")

# The program folder: the stage as it is, without what a run of the stage left in it.
file(INSTALL "${PELORIN_STAGE}/" DESTINATION "${_root}${_programs}" USE_SOURCE_PERMISSIONS
     PATTERN "user" EXCLUDE PATTERN "registry" EXCLUDE PATTERN "run" EXCLUDE
     PATTERN "*.result" EXCLUDE)

# The variable data, for the installation's accounts only (docs/platform.md, "Local accounts").
foreach(folder registry user)
  file(MAKE_DIRECTORY "${_root}${_var}/${folder}")
  file(CHMOD "${_root}${_var}/${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_WRITE GROUP_EXECUTE SETGID)
endforeach()
file(REMOVE "${_root}${_programs}/user")
file(CREATE_LINK "${_var}/user" "${_root}${_programs}/user" SYMBOLIC)
message(STATUS "Installing: ${_root}${_programs}/user -> ${_var}/user")

# A launcher per program: the installation's hive and runtime folder, the user's settings.
file(GLOB _entries RELATIVE "${PELORIN_STAGE}" "${PELORIN_STAGE}/*")
foreach(entry IN LISTS _entries)
  set(_path "${PELORIN_STAGE}/${entry}")
  if(IS_DIRECTORY "${_path}" OR entry MATCHES "\\.(so|dat|csv|ini|txt)$")
    continue()
  endif()
  file(STRINGS "${_path}" _magic LIMIT_COUNT 1 LIMIT_INPUT 4)
  if(NOT _magic MATCHES "ELF")
    continue()
  endif()
  set(PROGRAM "${entry}")
  set(PROGRAM_DIR "${_programs}")
  set(VAR_DIR "${_var}")
  configure_file("${PELORIN_TEMPLATES}/pelorin-launcher.in" "${_root}${_prefix}/bin/pelorin-${entry}"
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  message(STATUS "Installing: ${_root}${_prefix}/bin/pelorin-${entry}")
endforeach()

set(PREFIX "${_prefix}")
set(PROGRAM_DIR "${_programs}")
set(VAR_DIR "${_var}")
configure_file("${PELORIN_TEMPLATES}/PLN_Scheduler.service.in"
               "${_root}${_prefix}/lib/systemd/system/PLN_Scheduler.service" @ONLY)
foreach(entry pelorin-console pelorin-configurator)
  configure_file("${PELORIN_TEMPLATES}/${entry}.desktop.in"
                 "${_root}${_prefix}/share/applications/${entry}.desktop" @ONLY)
endforeach()
file(INSTALL "${PELORIN_TEMPLATES}/pelorin.svg"
     DESTINATION "${_root}${_prefix}/share/icons/hicolor/scalable/apps")
