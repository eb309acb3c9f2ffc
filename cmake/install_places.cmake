# Where `cmake --install` lays out the installation (cmake/Install.cmake), read by the layout
# scripts at install time, when CMAKE_INSTALL_PREFIX is the prefix of this install (`--prefix`).

# _prefix, _programs (the program folder), _var (the variable data) and _root ($DESTDIR, for
# what file(INSTALL) does not put in front itself).
macro(pelorin_install_places)
  set(_prefix "${CMAKE_INSTALL_PREFIX}")
  if(_prefix MATCHES "^/opt/")
    set(_var "/var${_prefix}")
  else()
    set(_var "${_prefix}/var")
  endif()
  set(_programs "${_prefix}/${PELORIN_PROGRAM_FOLDER}")
  set(_root "$ENV{DESTDIR}")
endmacro()

# The folders that lead to those the layout puts files in, from the file system's root down,
# $DESTDIR in front.
function(pelorin_layout_folders out)
  pelorin_install_places()
  set(folders)
  foreach(leaf "${_prefix}/bin" "${_programs}" "${_prefix}/lib/systemd/system"
               "${_prefix}/share/applications" "${_prefix}/share/icons/hicolor/scalable/apps" "${_var}")
    set(folder "${_root}${leaf}")
    while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
      list(APPEND folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Run first: the folders of the layout that this install makes. mkdir leaves them to the
# installing account's umask, which CMake's default folder permissions do not override.
macro(pelorin_note_missing_folders)
  pelorin_layout_folders(_layout_folders)
  set(PELORIN_FOLDERS_MADE)
  foreach(_folder IN LISTS _layout_folders)
    if(NOT IS_DIRECTORY "${_folder}")
      list(APPEND PELORIN_FOLDERS_MADE "${_folder}")
    endif()
  endforeach()
endmacro()
