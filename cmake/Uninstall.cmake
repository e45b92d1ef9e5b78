# Removes what an install listed in its manifest: its files, and the directories it made where
# they are empty again (a configuration of the sysop's keeps its directory). The manifest has
# the paths without DESTDIR; an install into a DESTDIR is taken away with the same DESTDIR.
#   [DESTDIR=...] cmake -DMANIFEST=build/install_manifest.txt -P Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} is missing (run the install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
# The deepest first, so that a directory comes after what was put in it.
list(SORT installed ORDER DESCENDING)
foreach(listed IN LISTS installed)
  set(entry "$ENV{DESTDIR}${listed}")
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(GLOB left "${entry}/*" "${entry}/.*")
    if(left)
      message(STATUS "Kept (not empty): ${entry}")
    else()
      file(REMOVE_RECURSE "${entry}")
      message(STATUS "Removed: ${entry}")
    endif()
  elseif(EXISTS "${entry}" OR IS_SYMLINK "${entry}")
    file(REMOVE "${entry}")
    message(STATUS "Removed: ${entry}")
  endif()
endforeach()
