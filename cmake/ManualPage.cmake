# Puts the version into the manual page and gzips it as Debian keeps manual pages.
#   cmake -DINPUT=skerrow.1 -DOUTPUT=skerrow.1.gz -DVERSION=1.1.0 -DGZIP=gzip -P ManualPage.cmake
file(READ "${INPUT}" page)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
get_filename_component(plain "${OUTPUT}" NAME_WLE)
get_filename_component(directory "${OUTPUT}" DIRECTORY)
file(WRITE "${directory}/${plain}" "${page}")
execute_process(COMMAND "${GZIP}" -9nf "${directory}/${plain}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${directory}/${plain}")
endif()
