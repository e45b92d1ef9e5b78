# What the Windows zip holds, for a sysop who unpacks it into a folder (C:\skerrow, say): the
# program at the top, a page on it for Windows, the README with the guides and pictures it
# links, the licence, the manual as text, and examples (the example BBS, whose configuration
# names its files from the folder, and a configuration with Windows paths).
find_program(GROFF groff REQUIRED)
add_custom_command(
  OUTPUT skerrow-manual.txt
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/skerrow.1
          -DOUTPUT=${CMAKE_BINARY_DIR}/skerrow-manual.txt
          -DGROFF=${GROFF} -P ${PROJECT_SOURCE_DIR}/cmake/ManualText.cmake
  DEPENDS docs/skerrow.1 cmake/ManualText.cmake VERBATIM)
add_custom_target(skerrow_manual_text ALL DEPENDS skerrow-manual.txt)

# The text files with CR LF line ends, as Notepad and a DOS editor show them.
set(windows_text ${CMAKE_BINARY_DIR}/windows-text)
set(texts
    README.md LICENSE docs/sysop-guide.md docs/performance.md examples/callers.log
    packaging/windows/README-Windows.txt packaging/windows/skerrow.cfg
    packaging/windows/nightly.cfg)
set(converted)
foreach(text IN LISTS texts)
  add_custom_command(
    OUTPUT ${windows_text}/${text}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${text}
            -DOUTPUT=${windows_text}/${text} -P ${PROJECT_SOURCE_DIR}/cmake/CrLf.cmake
    DEPENDS ${text} cmake/CrLf.cmake VERBATIM)
  list(APPEND converted ${windows_text}/${text})
endforeach()
add_custom_target(skerrow_windows_text ALL DEPENDS ${converted})

install(TARGETS skerrow RUNTIME DESTINATION .)
install(FILES ${windows_text}/README.md ${windows_text}/LICENSE
              ${windows_text}/packaging/windows/README-Windows.txt
              ${CMAKE_BINARY_DIR}/skerrow-manual.txt
        DESTINATION .)
install(FILES ${windows_text}/docs/sysop-guide.md ${windows_text}/docs/performance.md
              docs/progress-screen.png docs/example-bulletin.png
        DESTINATION docs)
# The example BBS's configuration names its files from the unpacked folder, where a sysop
# first runs it.
install(FILES ${windows_text}/examples/callers.log ${windows_text}/packaging/windows/skerrow.cfg
              ${windows_text}/packaging/windows/nightly.cfg
        DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME skerrow)
set(CPACK_PACKAGE_FILE_NAME skerrow-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
