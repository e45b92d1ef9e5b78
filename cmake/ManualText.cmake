# Formats the manual page as plain UTF-8 text of 80 columns with CR LF line ends, for the
# Windows zip, where there is no man.
#   cmake -DINPUT=skerrow.1 -DOUTPUT=skerrow-manual.txt -DGROFF=groff -P ManualText.cmake
execute_process(COMMAND "${GROFF}" -man -Tutf8 -rLL=78n -P-cbou "${INPUT}"
                OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff failed on ${INPUT}")
endif()
# With CR LF line ends, as every Windows editor shows them.
file(READ "${OUTPUT}" text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
