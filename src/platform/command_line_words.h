// The words of the command line as the file services take a path typed there.
#pragma once

#include <string>
#include <vector>

namespace skerrow {

/// The words of the command line, the program's name first, as the file services take a path
/// typed there: on POSIX `argv` as it is; on Windows the command line's own Unicode words, in
/// UTF-8, so that a path with any characters is found.
std::vector<std::string> CommandLineWords(int argc, char** argv);

}  // namespace skerrow
