# Puts the version into the manual page and gzips it as Debian keeps manual pages.
#   cmake -DINPUT=skerrow.1 -DOUTPUT=skerrow.1.gz -DVERSION=1.1.0 -DGZIP=gzip -P ManualPage.cmake
file(READ "${INPUT}" page)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
include(${CMAKE_CURRENT_LIST_DIR}/WriteGzipped.cmake)
write_gzipped("${OUTPUT}" "${page}")
