# Every target of the project links this. Warnings are errors where the project's own checks
# build (scripts/check, CI), never by default: a distribution's next compiler may warn of more.
option(SKERROW_WERROR "Treat compiler warnings as errors" OFF)
add_library(skerrow_warnings INTERFACE)
if(MSVC)
  target_compile_options(skerrow_warnings INTERFACE /W4 $<$<BOOL:${SKERROW_WERROR}>:/WX>)
else()
  target_compile_options(skerrow_warnings INTERFACE
    -Wall -Wextra -Wpedantic $<$<BOOL:${SKERROW_WERROR}>:-Werror>
    -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-align
    -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wformat=2
    -Wimplicit-fallthrough -Wmissing-declarations
    # GCC 12 reports std::string concatenation at -O3 as overlapping memcpy (its bug 105651).
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endif()
