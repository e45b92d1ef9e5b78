# What the Windows zip holds, for a sysop who unpacks it into a folder (C:\skerrow, say): the
# program at the top, the README with the guides and pictures it links, the licence, the
# manual as text, and examples (the example BBS, and a configuration with Windows paths).
find_program(GROFF groff REQUIRED)
add_custom_command(
  OUTPUT skerrow-manual.txt
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/skerrow.1
          -DOUTPUT=${CMAKE_BINARY_DIR}/skerrow-manual.txt -DVERSION=${PROJECT_VERSION}
          -DGROFF=${GROFF} -P ${PROJECT_SOURCE_DIR}/cmake/ManualText.cmake
  DEPENDS docs/skerrow.1 cmake/ManualText.cmake VERBATIM)
add_custom_target(skerrow_manual_text ALL DEPENDS skerrow-manual.txt)

install(TARGETS skerrow RUNTIME DESTINATION .)
install(FILES README.md LICENSE ${CMAKE_BINARY_DIR}/skerrow-manual.txt DESTINATION .)
install(FILES docs/sysop-guide.md docs/performance.md docs/progress-screen.png
              docs/example-bulletin.png
        DESTINATION docs)
install(FILES examples/skerrow.cfg examples/callers.log packaging/windows/nightly.cfg
        DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME skerrow)
set(CPACK_PACKAGE_FILE_NAME skerrow-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
