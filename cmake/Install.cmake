# What `cmake --install` puts under its prefix (/usr/local by default), and what debian/rules
# puts into the Debian package (under /usr), the one package of skerrow for Debian.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/InstallWindows.cmake)
  return()
endif()
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)
set(SKERROW_CONTACT "skerrow maintainers <maintainers@users.noreply.c-seed-73d910eb.example>")

# The manual page with its version, and the changelog, gzipped as Debian keeps them.
add_custom_command(
  OUTPUT skerrow.1.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/skerrow.1
          -DOUTPUT=${CMAKE_BINARY_DIR}/skerrow.1.gz -DVERSION=${PROJECT_VERSION}
          -DGZIP=${GZIP} -P ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
  DEPENDS docs/skerrow.1 cmake/ManualPage.cmake cmake/WriteGzipped.cmake VERBATIM)
add_custom_command(
  OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md
          -DOUTPUT=${CMAKE_BINARY_DIR}/changelog.gz -DMAINTAINER=${SKERROW_CONTACT}
          -DGZIP=${GZIP} -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  DEPENDS NEWS.md cmake/DebianChangelog.cmake cmake/WriteGzipped.cmake VERBATIM)
add_custom_target(skerrow_documents ALL DEPENDS skerrow.1.gz changelog.gz)

install(TARGETS skerrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's name and version stay out of the installed program.
install(CODE "
  execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/skerrow\"
                  COMMAND_ERROR_IS_FATAL ANY)
")
# An empty /etc/skerrow for the configurations (under the prefix, but /etc for /usr), as the
# sysop guide's first step expects it.
install(CODE "
  if(\"\${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")
    set(config_parent \"\$ENV{DESTDIR}/etc\")
  else()
    set(config_parent \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/etc\")
  endif()
  file(MAKE_DIRECTORY \"\${config_parent}/skerrow\")
  file(CHMOD \"\${config_parent}\" \"\${config_parent}/skerrow\"
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
")
install(FILES packaging/bash-completion/skerrow
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_BINARY_DIR}/skerrow.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's links lead to what stands beside it.
install(FILES debian/copyright README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/sysop-guide.md docs/performance.md docs/progress-screen.png
              docs/example-bulletin.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/skerrow.cfg examples/callers.log examples/nightly.cfg
              docs/skerrow-driftwood.path
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The units name the program where this install puts it, which is known only when it runs.
set(units ${CMAKE_BINARY_DIR}/units)
install(CODE "
  set(SKERROW_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/skerrow\")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/systemd/skerrow@.service
                 ${units}/skerrow@.service @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/systemd/skerrow@.timer
                 ${units}/skerrow@.timer COPYONLY)
")
install(FILES ${units}/skerrow@.service ${units}/skerrow@.timer DESTINATION lib/systemd/system)
