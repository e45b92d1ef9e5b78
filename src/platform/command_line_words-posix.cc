/*
 * Copies argv unchanged, so the typed bytes reach the file services.
 */
#include "platform/command_line_words.h"

namespace skerrow {

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace skerrow
