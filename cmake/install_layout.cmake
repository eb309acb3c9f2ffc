# Run by `cmake --install` after the install() rules (cmake/Install.cmake): the launchers, the
# scheduler's unit, the desktop entries and icon, the user folder's link, the variable data,
# the update-signing key and the installation's group. Every file goes through file(INSTALL),
# which puts $DESTDIR in front of its destination itself and lists the file in
# install_manifest.txt; only what it cannot do (changing modes and the group, removing)
# names $DESTDIR here.
cmake_policy(PUSH)
cmake_policy(SET CMP0009 NEW)
include("${CMAKE_CURRENT_LIST_DIR}/install_places.cmake")
pelorin_install_places()
set(_group "${PELORIN_INSTALL_GROUP}")
set(_scratch "${PELORIN_LAYOUT_SCRATCH}")
file(REMOVE_RECURSE "${_scratch}")
file(MAKE_DIRECTORY "${_scratch}/bin" "${_scratch}/var/registry" "${_scratch}/var/user")

set(_runnable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Folders that hold state: the installation's accounts only, new entries take the group.
set(_state_folder OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE SETGID)

# What an older installation (made by copying the whole stage) left of the tests' stand-ins.
foreach(_entry IN LISTS PELORIN_STAGE_ONLY_FILES)
  foreach(_path "${_root}${_programs}/${_entry}" "${_root}${_prefix}/bin/pelorin-${_entry}")
    if(EXISTS "${_path}" OR IS_SYMLINK "${_path}")
      message(STATUS "Removing: ${_path}")
      file(REMOVE "${_path}")
    endif()
  endforeach()
endforeach()

# A launcher per program: the installation's hive and runtime folder, the user's settings.
set(PROGRAM_DIR "${_programs}")
set(VAR_DIR "${_var}")
set(_launchers)
foreach(PROGRAM IN LISTS PELORIN_LAUNCHED_PROGRAMS)
  configure_file("${PELORIN_TEMPLATES}/pelorin-launcher.in" "${_scratch}/bin/pelorin-${PROGRAM}" @ONLY)
  list(APPEND _launchers "${_scratch}/bin/pelorin-${PROGRAM}")
endforeach()
file(INSTALL ${_launchers} DESTINATION "${_prefix}/bin" PERMISSIONS ${_runnable})

# The scheduler's unit, the desktop entries and their icon.
set(PREFIX "${_prefix}")
configure_file("${PELORIN_TEMPLATES}/PLN_Scheduler.service.in" "${_scratch}/PLN_Scheduler.service" @ONLY)
file(INSTALL "${_scratch}/PLN_Scheduler.service" DESTINATION "${_prefix}/lib/systemd/system"
     PERMISSIONS ${_readable})
set(_entries)
foreach(_entry pelorin-console pelorin-configurator)
  configure_file("${PELORIN_TEMPLATES}/${_entry}.desktop.in" "${_scratch}/${_entry}.desktop" @ONLY)
  list(APPEND _entries "${_scratch}/${_entry}.desktop")
endforeach()
file(INSTALL ${_entries} DESTINATION "${_prefix}/share/applications" PERMISSIONS ${_readable})
file(INSTALL "${PELORIN_TEMPLATES}/pelorin.svg" DESTINATION "${_prefix}/share/icons/hicolor/scalable/apps"
     PERMISSIONS ${_readable})

# The variable data, and the program folder's link to the user folder. A folder is no entry
# of the manifest for file(INSTALL); these are listed by hand, since they are the
# installation's.
file(INSTALL "${_scratch}/var/" DESTINATION "${_var}" DIRECTORY_PERMISSIONS ${_state_folder})
set(_state_folders "${_var}" "${_var}/registry" "${_var}/user")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${_state_folders})
file(CREATE_LINK "${_var}/user" "${_scratch}/user" SYMBOLIC)
file(INSTALL "${_scratch}/user" DESTINATION "${_programs}")

# The update-signing key: the one the builder named, never over a key already in place. The
# simulated update service's test key, which an older installation put there, goes.
set(_key "${_programs}/update-signing.pem")
if(EXISTS "${_root}${_key}")
  file(SHA256 "${_root}${_key}" _present_key)
  file(SHA256 "${PELORIN_TEST_SIGNING_KEY}" _test_key)
  if(_present_key STREQUAL _test_key)
    message(STATUS "Removing: ${_root}${_key} (the simulated update service's test key)")
    file(REMOVE "${_root}${_key}")
  endif()
endif()
if(PELORIN_UPDATE_SIGNING_KEY)
  set(_install_key TRUE)
  if(EXISTS "${_root}${_key}")
    file(SHA256 "${_root}${_key}" _present_key)
    file(SHA256 "${PELORIN_UPDATE_SIGNING_KEY}" _named_key)
    if(NOT _present_key STREQUAL _named_key)
      set(_install_key FALSE)
      message(STATUS "Keeping: ${_root}${_key} (the installation's own update-signing key)")
    endif()
  endif()
  if(_install_key)
    file(INSTALL "${PELORIN_UPDATE_SIGNING_KEY}" DESTINATION "${_programs}" RENAME update-signing.pem
         PERMISSIONS ${_readable})
  endif()
elseif(NOT EXISTS "${_root}${_key}")
  message(STATUS "No update-signing key: the update program opens no program update until the "
                 "maker's public key is put in ${_key}")
endif()

# The installation's group gets the program folder, the variable data and (Group= of the
# unit) the scheduler's runtime folder. A package build (DESTDIR) neither makes groups nor
# gives files to them: its postinst runs the commands below on the machine.
list(JOIN _state_folders " " _state_folder_names)
set(_group_commands "getent group ${_group} >/dev/null || groupadd --system ${_group}; \
chgrp -R ${_group} ${_programs} ${_var}; chmod 2770 ${_state_folder_names}")
if(_root)
  message(STATUS "The installation's group is ${_group}; on the machine, as root: ${_group_commands}")
else()
  execute_process(COMMAND id -u OUTPUT_VARIABLE _uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND getent group ${_group} RESULT_VARIABLE _missing OUTPUT_QUIET ERROR_QUIET)
  if(_missing AND _uid STREQUAL "0")
    find_program(_groupadd groupadd PATHS /usr/sbin /sbin)
    execute_process(COMMAND "${_groupadd}" --system ${_group} OUTPUT_QUIET ERROR_VARIABLE _why)
    # Another installation may have made it meanwhile; what counts is that it is there.
    execute_process(COMMAND getent group ${_group} RESULT_VARIABLE _missing OUTPUT_QUIET ERROR_QUIET)
    if(_missing)
      message(FATAL_ERROR "The group ${_group} cannot be made: ${_why}")
    endif()
    message(STATUS "Installing: the group ${_group}")
  endif()
  set(_refused 1)
  if(NOT _missing)
    execute_process(COMMAND chgrp -R ${_group} "${_programs}" "${_var}" RESULT_VARIABLE _refused
                    ERROR_QUIET)
  endif()
  if(_refused)
    message(STATUS "The installation keeps the group of the account that installed it; to give "
                   "it the group ${_group}, as root: ${_group_commands}")
  endif()
endif()
# The folders this install made, and every folder of the program folder, open to read for
# every account; then the state folders for the installation's accounts only (after the
# group: a change of group may take the set-group bit).
file(GLOB_RECURSE _program_folders LIST_DIRECTORIES true "${_root}${_programs}/*")
set(_open_folders "${_root}${_programs}" ${PELORIN_FOLDERS_MADE})
foreach(_folder IN LISTS _program_folders)
  if(IS_DIRECTORY "${_folder}" AND NOT IS_SYMLINK "${_folder}")
    list(APPEND _open_folders "${_folder}")
  endif()
endforeach()
file(CHMOD ${_open_folders} PERMISSIONS ${_runnable})
list(TRANSFORM _state_folders PREPEND "${_root}")
file(CHMOD ${_state_folders} PERMISSIONS ${_state_folder})
cmake_policy(POP)
