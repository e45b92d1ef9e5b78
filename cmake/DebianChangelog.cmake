# Writes NEWS.md as a Debian changelog, gzipped as Debian packages keep it, or plain for
# debian/changelog (an OUTPUT that does not end in .gz).
#   cmake -DNEWS=NEWS.md -DOUTPUT=changelog.gz -DMAINTAINER="Name <mail>" -DGZIP=gzip -P ...
# A version's heading "## 1.1.0 (Wed, 23 Dec 2026)" becomes its entry, each "- " line a change.
file(STRINGS "${NEWS}" lines)
set(changelog "")
set(entry_date "")

macro(end_entry)
  if(entry_date)
    string(APPEND changelog "\n -- ${MAINTAINER}  ${entry_date} 00:00:00 +0000\n\n")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\((.+)\\)$")
    end_entry()
    set(entry_date "${CMAKE_MATCH_2}")
    string(APPEND changelog "skerrow (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
  elseif(entry_date AND line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_date AND line MATCHES "^  +(.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
end_entry()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")

if(OUTPUT MATCHES "\\.gz$")
  include(${CMAKE_CURRENT_LIST_DIR}/WriteGzipped.cmake)
  write_gzipped("${OUTPUT}" "${changelog}")
else()
  # debian/changelog, for the source package: the same text.
  file(WRITE "${OUTPUT}" "${changelog}")
endif()
