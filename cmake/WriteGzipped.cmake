# write_gzipped(OUTPUT TEXT): writes TEXT to OUTPUT, gzipped as Debian keeps its documents
# (gzip -9n: no name or time stamp inside). For the -P scripts; GZIP names the program.
function(write_gzipped output text)
  get_filename_component(plain "${output}" NAME_WLE)
  get_filename_component(directory "${output}" DIRECTORY)
  file(WRITE "${directory}/${plain}" "${text}")
  execute_process(COMMAND "${GZIP}" -9nf "${directory}/${plain}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${directory}/${plain}")
  endif()
endfunction()
