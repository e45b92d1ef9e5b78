# Every target of the project links this: warnings are errors.
add_library(skerrow_warnings INTERFACE)
if(MSVC)
  target_compile_options(skerrow_warnings INTERFACE /W4 /WX)
else()
  target_compile_options(skerrow_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-align
    -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wformat=2
    -Wimplicit-fallthrough -Wmissing-declarations)
endif()
