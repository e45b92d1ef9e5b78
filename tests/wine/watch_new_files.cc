// watch_new_files DIRECTORY SECONDS: for SECONDS, opens every new ".skerrow-*" file that appears
// in DIRECTORY for reading, sharing reading and writing but not deletion, and holds it open, as
// a virus scanner or an indexer does; writes "watching" to standard output once it watches.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string pattern = std::string(argv[1]) + "\\.skerrow-*";
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::atoi(argv[2])) * 1000;
  std::vector<HANDLE> held;
  std::puts("watching");
  std::fflush(stdout);
  while (GetTickCount64() < end) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      const std::string path = std::string(argv[1]) + "\\" + found.cFileName;
      const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
      if (file != INVALID_HANDLE_VALUE) held.push_back(file);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  for (const HANDLE file : held) CloseHandle(file);
  return 0;
}
