# Puts the configurations' directory of an install into the manual page and gzips it as Debian
# keeps manual pages.
#   cmake -DINPUT=skerrow.1 -DOUTPUT=skerrow.1.gz -DCONFIG_DIR=/etc/skerrow -DGZIP=gzip
#         -P ManualPage.cmake
file(READ "${INPUT}" page)
string(REPLACE "/etc/skerrow" "${CONFIG_DIR}" page "${page}")
include(${CMAKE_CURRENT_LIST_DIR}/WriteGzipped.cmake)
write_gzipped("${OUTPUT}" "${page}")
