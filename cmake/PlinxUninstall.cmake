# Uninstall-time script (cmake -P): removes every file that the last `cmake --install` of
# this build tree put in place (its install_manifest.txt, under $DESTDIR as the install
# was), then the game's own folders left empty (share/plinx and lib/plinx with the folders
# in them: the game's data and the dialogs module). Folders other programs share (bin,
# share/applications, the icon theme's) stay. Reads PLINX_MANIFEST.
if(NOT EXISTS "${PLINX_MANIFEST}")
  message(FATAL_ERROR "Nothing was installed from this build tree (no ${PLINX_MANIFEST})")
endif()
file(STRINGS "${PLINX_MANIFEST}" _files)
set(_folders)
foreach(_file IN LISTS _files)
  set(_path "$ENV{DESTDIR}${_file}")
  if(IS_SYMLINK "${_path}" OR EXISTS "${_path}")
    message(STATUS "Removing: ${_path}")
    file(REMOVE "${_path}")
  endif()
  # The folders above a file of the game's own folders (share/plinx, lib/plinx), up to
  # that folder itself.
  foreach(_own "/share/plinx/" "/lib/plinx/")
    string(FIND "${_path}" "${_own}" _at REVERSE)
    if(_at GREATER_EQUAL 0)
      string(LENGTH "${_own}" _length)
      math(EXPR _length "${_at} + ${_length} - 1")
      string(SUBSTRING "${_path}" 0 ${_length} _root)
      cmake_path(GET _path PARENT_PATH _folder)
      string(LENGTH "${_root}" _rootLength)
      string(LENGTH "${_folder}" _folderLength)
      while(_folderLength GREATER_EQUAL _rootLength)
        list(APPEND _folders "${_folder}")
        cmake_path(GET _folder PARENT_PATH _folder)
        string(LENGTH "${_folder}" _folderLength)
      endwhile()
    endif()
  endforeach()
endforeach()
# Deepest first; rmdir takes only an empty folder.
list(REMOVE_DUPLICATES _folders)
list(SORT _folders ORDER DESCENDING)
foreach(_folder IN LISTS _folders)
  execute_process(COMMAND rmdir "${_folder}" RESULT_VARIABLE _kept OUTPUT_QUIET ERROR_QUIET)
  if(_kept EQUAL 0)
    message(STATUS "Removing: ${_folder}")
  endif()
endforeach()
