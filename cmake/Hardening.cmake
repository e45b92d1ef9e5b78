# SKERROW_HARDENING: a Release build gets the flags Debian's dpkg-buildflags gives a package
# (fortified string functions, stack protector, stack clash protection, control-flow
# protection on x86-64, a position-independent program with full RELRO and BIND_NOW).
if(SKERROW_HARDENING AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT WIN32 AND
   CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                      -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    add_compile_options(-fcf-protection)
  endif()
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
