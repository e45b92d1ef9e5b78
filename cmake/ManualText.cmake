# Formats the manual page as plain UTF-8 text of 80 columns with CR LF line ends, with its
# version, for the Windows zip, where there is no man.
#   cmake -DINPUT=skerrow.1 -DOUTPUT=skerrow-manual.txt -DVERSION=1.2.0 -DGROFF=groff -P ...
file(READ "${INPUT}" page)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
file(WRITE "${OUTPUT}.1" "${page}")
execute_process(COMMAND "${GROFF}" -man -Tutf8 -rLL=78n -P-cbou "${OUTPUT}.1"
                OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
file(REMOVE "${OUTPUT}.1")
if(failed)
  message(FATAL_ERROR "groff failed on ${INPUT}")
endif()
# With CR LF line ends, as every Windows editor shows them.
file(READ "${OUTPUT}" text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
