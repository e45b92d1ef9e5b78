#include <windows.h>

#include <mutex>
#include <string>

#include "platform/interrupt.h"
#include "platform/windows_console.h"
#include "platform/windows_text.h"

namespace skerrow {
namespace {

// The console's control handler runs on a thread of its own: it takes this lock, so that it
// waits while the run is inside a guarded step, and then ends the process from there.
std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

std::wstring pending_file;
HANDLE restore_handle = INVALID_HANDLE_VALUE;
std::string restore_bytes;
HANDLE restore_console = INVALID_HANDLE_VALUE;
WORD restore_attribute = 7;
DWORD restore_mode = 0;
bool ignoring = false;

constexpr UINT kInterruptedStatus = 130;

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
      event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) {
    return FALSE;
  }
  Lock().lock();
  if (ignoring) {
    // The bulletin is in place: the run finishes on its own.
    Lock().unlock();
    return TRUE;
  }
  CleanUpForAbruptEnd();
  ExitProcess(kInterruptedStatus);
}

}  // namespace

void CleanUpForAbruptEnd() {
  if (!pending_file.empty()) DeleteFileW(pending_file.c_str());
  if (!restore_bytes.empty() && restore_console != INVALID_HANDLE_VALUE) {
    SetConsoleMode(restore_console, restore_mode);
    SetConsoleTextAttribute(restore_console, restore_attribute);
  }
  if (!restore_bytes.empty()) {
    DWORD written = 0;
    WriteFile(restore_handle, restore_bytes.data(), static_cast<DWORD>(restore_bytes.size()),
              &written, nullptr);
  }
}

void InstallInterruptHandlers() { SetConsoleCtrlHandler(OnControl, TRUE); }

// The platform's file names are UTF-8 here.
void RememberPendingFile(std::intptr_t, const char* path) {
  InterruptGuard guard;
  pending_file = FromUtf8(path);
}

void ForgetPendingFile() {
  InterruptGuard guard;
  pending_file.clear();
}

void SetInterruptRestore(std::intptr_t handle, std::string_view bytes) {
  InterruptGuard guard;
  restore_handle = reinterpret_cast<HANDLE>(handle);
  restore_bytes = bytes;
}

void SetInterruptConsoleState(HANDLE console, WORD attribute, DWORD mode) {
  InterruptGuard guard;
  restore_console = console;
  restore_attribute = attribute;
  restore_mode = mode;
}

void IgnoreInterrupts() {
  InterruptGuard guard;
  ignoring = true;
}

InterruptGuard::InterruptGuard() { Lock().lock(); }

InterruptGuard::~InterruptGuard() { Lock().unlock(); }

}  // namespace skerrow
