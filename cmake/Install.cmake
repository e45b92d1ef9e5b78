# What `cmake --install` puts under its prefix (/usr/local by default), and what debian/rules
# puts into the Debian package (under /usr), the one package of skerrow for Debian.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/InstallWindows.cmake)
  return()
endif()
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)
set(SKERROW_CONTACT "skerrow maintainers <maintainers@users.noreply.c-seed-73d910eb.example>")

# The changelog, gzipped as Debian keeps it (the manual page is made as the install runs).
add_custom_command(
  OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md
          -DOUTPUT=${CMAKE_BINARY_DIR}/changelog.gz -DMAINTAINER=${SKERROW_CONTACT}
          -DGZIP=${GZIP} -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  DEPENDS NEWS.md cmake/DebianChangelog.cmake cmake/WriteGzipped.cmake VERBATIM)
add_custom_target(skerrow_documents ALL DEPENDS changelog.gz)

install(TARGETS skerrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's name and version stay out of the installed program.
install(CODE "
  execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/skerrow\"
                  COMMAND_ERROR_IS_FATAL ANY)
")
# The configurations' directory, as GNU's install directories have it: /etc/skerrow for the
# /usr prefix, PREFIX/etc/skerrow for any other (or the absolute CMAKE_INSTALL_SYSCONFDIR
# given). The prefix is known only when the install runs (`cmake --install --prefix`).
install(CODE "
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_SYSCONFDIR}\")
    set(SKERROW_CONFIG_DIR \"${CMAKE_INSTALL_SYSCONFDIR}/skerrow\")
  elseif(\"\${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")
    set(SKERROW_CONFIG_DIR /etc/skerrow)
  else()
    set(SKERROW_CONFIG_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}/skerrow\")
  endif()
  # Made empty where it is missing, as the sysop guide's first step expects it, and then listed
  # for the uninstall; a directory that was there already keeps its mode, and no directory
  # above it is changed.
  set(made \"\$ENV{DESTDIR}\${SKERROW_CONFIG_DIR}\")
  if(NOT EXISTS \"\${made}\")
    file(MAKE_DIRECTORY \"\${made}\")
    file(CHMOD \"\${made}\" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${SKERROW_CONFIG_DIR}\")
  endif()
  # The manual page names that directory.
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" -DINPUT=${PROJECT_SOURCE_DIR}/docs/skerrow.1
            -DOUTPUT=${CMAKE_BINARY_DIR}/installed/skerrow.1.gz
            -DCONFIG_DIR=\${SKERROW_CONFIG_DIR} -DGZIP=${GZIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
    COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL ${CMAKE_BINARY_DIR}/installed/skerrow.1.gz
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
")
install(FILES packaging/bash-completion/skerrow
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES packaging/fish-completion/skerrow.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# zsh reads a distribution's completions from vendor-completions, a local install's from
# site-functions.
install(CODE "
  if(\"\${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")
    set(zsh_functions vendor-completions)
  else()
    set(zsh_functions site-functions)
  endif()
  file(INSTALL ${PROJECT_SOURCE_DIR}/packaging/zsh-completion/_skerrow
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${zsh_functions}\")
")
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's links lead to what stands beside it.
install(FILES debian/copyright README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/sysop-guide.md docs/performance.md docs/progress-screen.png
              docs/example-bulletin.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/skerrow.cfg examples/callers.log examples/nightly.cfg
              docs/skerrow-driftwood.path
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The units name the program where this install puts it, and the configurations' directory,
# which are known only when it runs.
set(units ${CMAKE_BINARY_DIR}/units)
install(CODE "
  set(SKERROW_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/skerrow\")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/systemd/skerrow@.service
                 ${units}/skerrow@.service @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/systemd/skerrow@.timer
                 ${units}/skerrow@.timer COPYONLY)
")
install(FILES ${units}/skerrow@.service ${units}/skerrow@.timer DESTINATION lib/systemd/system)

# `cmake --build build --target uninstall` removes what the last install put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)
