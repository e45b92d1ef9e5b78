#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "platform/interrupt.h"
#include "platform/replacement_file.h"
#include "platform/windows_files.h"
#include "platform/windows_text.h"

namespace skerrow {
namespace {

// `path` as Windows resolves it: drive-relative ("C:UPLOADS.BBS") and relative paths against
// the current directories, so that the directory of a file is always where the file is.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

// The directory of the full path `path`.
std::wstring DirectoryOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  return path.substr(0, slash);
}

// The file a path leads to, through symbolic links, when it exists; otherwise the path itself.
std::wstring FinalPath(const std::wstring& path) {
  const WindowsHandle file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return path;
  std::wstring final(MAX_PATH, L'\0');
  DWORD size =
      GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
  if (size >= final.size()) {
    final.resize(size + 1);
    size = GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
  }
  if (size == 0 || size >= final.size()) return path;
  final.resize(size);
  return final;
}

// True when the last name of `path` is one of Windows's device names (NUL, CON, PRN, AUX,
// COM0 to COM9 and COM with a superscript 1, 2 or 3, the same for LPT), which name the device
// in any directory, with any extension and with a colon after it.
bool NamesADevice(std::wstring path) {
  // "NUL:" and "COM1:" name the devices as "NUL" and "COM1" do.
  while (!path.empty() && path.back() == L':') path.pop_back();
  std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  for (wchar_t& c : name) c = static_cast<wchar_t>(towupper(c));
  if (name == L"NUL" || name == L"CON" || name == L"PRN" || name == L"AUX") return true;
  if (name.size() != 4 || !(name.starts_with(L"COM") || name.starts_with(L"LPT"))) return false;
  const wchar_t digit = name[3];
  constexpr wchar_t kSuperscripts[] = {0x00b9, 0x00b2, 0x00b3};  // 1, 2, 3
  return (digit >= L'0' && digit <= L'9') || digit == kSuperscripts[0] ||
         digit == kSuperscripts[1] || digit == kSuperscripts[2];
}

// True when `path` leads to something that is no file on a disk: a device, a pipe.
bool LeadsToADevice(const std::wstring& path) {
  const WindowsHandle file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return false;
  const DWORD type = GetFileType(file.get());
  return type != FILE_TYPE_DISK;
}

// Marks the open file `file` to be deleted when its last handle closes (`doomed`), or no longer.
// While marked, no other program can open it, and a run that ends in any way leaves nothing.
bool SetDoomed(HANDLE file, bool doomed) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = doomed ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) !=
         0;
}

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Gives `file` (open, at `path`) the attributes `attributes`: those of kKeptAttributes it has, or
// none.
bool SetAttributes(HANDLE file, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes =
      (attributes & kKeptAttributes) != 0 ? attributes & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Removes what runs that a crash or a power cut ended left in `directory`: files named
// ".skerrow-" and digits, neither directories nor links, that no program has open (a live run
// holds its own open), so that they can be opened with no sharing at all; each loses its
// read-only, hidden and system attributes (a run killed after giving it the old bulletin's
// left them, and a read-only file cannot be deleted) and goes when that handle is closed.
// Housekeeping only: what cannot be opened so is left alone.
void RemoveLeftovers(const std::wstring& directory) {
  constexpr std::wstring_view kPrefix = L".skerrow-";
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((directory + L"\\.skerrow-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = found.cFileName;
    const bool leftover =
        name.size() > kPrefix.size() && name.starts_with(kPrefix) &&
        name.find_first_not_of(L"0123456789", kPrefix.size()) == std::wstring_view::npos &&
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (!leftover) continue;
    const WindowsHandle file(CreateFileW((directory + L"\\" + std::wstring(name)).c_str(),
                                         DELETE | FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) continue;
    if (SetAttributes(file.get(), FILE_ATTRIBUTE_NORMAL)) SetDoomed(file.get(), true);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// True when the lists `a` and `b` hold the same entries in the same order.
bool SameEntries(const ACL* a, const ACL* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->AceCount != b->AceCount) return false;
  for (DWORD i = 0; i < a->AceCount; ++i) {
    void* from_a = nullptr;
    void* from_b = nullptr;
    if (!GetAce(const_cast<ACL*>(a), i, &from_a) || !GetAce(const_cast<ACL*>(b), i, &from_b)) {
      return false;
    }
    const WORD size = static_cast<const ACE_HEADER*>(from_a)->AceSize;
    if (size != static_cast<const ACE_HEADER*>(from_b)->AceSize ||
        std::memcmp(from_a, from_b, size) != 0) {
      return false;
    }
  }
  return true;
}

// True when `list` holds nothing set on the file itself: every entry comes from its folder,
// as the new file's will (or there is no entry at all).
bool OnlyInherited(const ACL* list) {
  if (list == nullptr) return false;  // no list at all: everyone may do anything, as set
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(const_cast<ACL*>(list), i, &entry)) return false;
    if ((static_cast<const ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE) == 0) return false;
  }
  return true;
}

// True when the run's account may give a file to another owner: its token lists the privilege
// to restore files, enabled or not. Only then is an owner that cannot be set a failure.
bool MaySetOwners() {
  HANDLE opened = nullptr;
  LUID restore{};
  if (!LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &restore) ||
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
    return false;
  }
  const WindowsHandle token(opened);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenPrivileges, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  bool listed = false;
  if (size != 0 && GetTokenInformation(token.get(), TokenPrivileges, buffer.data(), size, &size)) {
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount && !listed; ++i) {
      const LUID& luid = privileges->Privileges[i].Luid;
      listed = luid.LowPart == restore.LowPart && luid.HighPart == restore.HighPart;
    }
  }
  return listed;
}

// Gives the new file `file`, at `path`, the access list of the old one at `target` where it
// was set on that file (its own entries, and whether it takes those of its folder; a list
// only inherited is the folder's, which the new file inherits too), and its owner; false with
// the reason in `error` when the list cannot be read or set, or the owner cannot be set by an
// account that may set owners. Another account's new file stays its own.
bool HandOnAccessList(HANDLE file, const std::wstring& path, const std::wstring& target,
                      std::string* error) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL list = nullptr;
  PSID owner = nullptr;
  const DWORD read = GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION,
                                           &owner, nullptr, &list, nullptr, &descriptor);
  if (read != ERROR_SUCCESS) {
    *error = "cannot read the access list of the old bulletin: " + SystemReason(read);
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  const bool protected_list = (control & SE_DACL_PROTECTED) != 0;
  // The new file's own list, as its folder gave it: where the old one's is the same, nothing
  // is handed on (Wine, which shows a list made from a file's mode, widens the mode of a file
  // that is given one).
  PSECURITY_DESCRIPTOR own_descriptor = nullptr;
  PACL own = nullptr;
  const bool same = GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &own, nullptr, &own_descriptor) == ERROR_SUCCESS &&
                    SameEntries(list, own);
  if (own_descriptor != nullptr) LocalFree(own_descriptor);
  DWORD set = ERROR_SUCCESS;
  if (protected_list || !(same || OnlyInherited(list))) {
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION | (protected_list ? PROTECTED_DACL_SECURITY_INFORMATION
                                                    : UNPROTECTED_DACL_SECURITY_INFORMATION);
    set = SetSecurityInfo(file, SE_FILE_OBJECT, which, nullptr, nullptr, list, nullptr);
  }
  DWORD owned = ERROR_SUCCESS;
  if (set == ERROR_SUCCESS) {
    owned = SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr, nullptr);
  }
  LocalFree(descriptor);
  if (set != ERROR_SUCCESS) {
    *error = "cannot keep the access list of the old bulletin: " + SystemReason(set);
    return false;
  }
  if (owned != ERROR_SUCCESS && MaySetOwners()) {
    *error = "cannot keep the owner of the old bulletin: " + SystemReason(owned);
    return false;
  }
  return true;
}

// Whether `token` is granted `access` to an object of `descriptor`.
bool Granted(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD access) {
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  PRIVILEGE_SET privileges{};
  DWORD privileges_size = sizeof privileges;
  DWORD granted = 0;
  BOOL status = FALSE;
  return AccessCheck(descriptor, token, access, &mapping, &privileges, &privileges_size, &granted,
                     &status) &&
         status;
}

// True when the folder `directory` is known to let the run make a file in it that it may then
// not delete: it grants adding a file, but neither deleting its files nor, on the file the
// run would make there, deletion (as the folder's inherited entries would give it). Where the
// system cannot tell (a call fails), false: the run goes on as before.
bool MakesButKeeps(const std::wstring& directory) {
  PSECURITY_DESCRIPTOR folder = nullptr;
  if (GetNamedSecurityInfoW(
          directory.c_str(), SE_FILE_OBJECT,
          OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
          nullptr, nullptr, nullptr, nullptr, &folder) != ERROR_SUCCESS) {
    return false;
  }
  HANDLE opened = nullptr;
  HANDLE duplicated = nullptr;
  const bool open = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &opened);
  const WindowsHandle process_token(opened);
  const bool impersonating =
      open && DuplicateToken(process_token.get(), SecurityImpersonation, &duplicated);
  const WindowsHandle token(duplicated);
  bool keeps = false;
  if (impersonating && Granted(folder, token.get(), FILE_ADD_FILE) &&
      !Granted(folder, token.get(), FILE_DELETE_CHILD)) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                               FILE_ALL_ACCESS};
    PSECURITY_DESCRIPTOR file = nullptr;
    if (CreatePrivateObjectSecurityEx(
            folder, nullptr, &file, nullptr, FALSE,
            SEF_DACL_AUTO_INHERIT | SEF_AVOID_OWNER_CHECK | SEF_AVOID_PRIVILEGE_CHECK, token.get(),
            &mapping)) {
      keeps = !Granted(file, token.get(), DELETE);
      DestroyPrivateObjectSecurity(&file);
    }
  }
  LocalFree(folder);
  return keeps;
}

// Renames the file `from` (open here, sharing its deletion) to `to`, replacing the file there,
// in one step.
bool RenameOver(const std::wstring& from, const std::wstring& to, DWORD* error) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  *error = GetLastError();
  return false;
}

// The NTSTATUS of the calling thread's last failed call, or 0 where the system cannot say.
LONG LastNtStatus() {
  using Reader = LONG(WINAPI*)();
  static const Reader read = reinterpret_cast<Reader>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetLastNtStatus")));
  return read != nullptr ? read() : 0;
}

// Whether the rename over `target` failed with `error` because another program has the file
// open in a way that keeps it as it is, or it waits to be deleted: only then is waiting of
// use. Windows says "access denied" for those and for a file or folder that refuses the change
// all the same; a file that can be opened for deletion is not held.
bool HeldByAnotherProgram(DWORD error, const std::wstring& target) {
  constexpr LONG kStatusDeletePending = static_cast<LONG>(0xC0000056);
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const WindowsHandle probe(CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
  if (probe.valid()) return false;
  const DWORD why = GetLastError();
  return why == ERROR_SHARING_VIOLATION ||
         (why == ERROR_ACCESS_DENIED && LastNtStatus() == kStatusDeletePending);
}

}  // namespace

// `target` and `temporary` are whole paths, in UTF-8; `file` is the new file, open.
struct ReplacementFile::State {
  std::string target;
  std::string temporary;
  WindowsHandle file;
  int write_error = 0;
};

ReplacementFile::ReplacementFile() : state_(std::make_unique<State>()) {}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  InterruptGuard guard;
  if (state_->file.valid()) SetDoomed(state_->file.get(), true);
  state_->file = WindowsHandle();
  state_->temporary.clear();
  ForgetPendingFile();
}

bool ReplacementFile::Open(const std::string& path,
                           const std::vector<ProtectedFile>& protected_files, std::string* error,
                           Intent intent) {
  const std::wstring given = FromUtf8(path);
  if (NamesADevice(given)) {
    *error = "not a regular file";
    return false;
  }
  const std::wstring target = FinalPath(FullPath(given));
  if (LeadsToADevice(target)) {
    *error = "not a regular file";
    return false;
  }
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = "Is a directory";
    return false;
  }
  if (const std::optional<FileIdentity> identity = IdentityOf(target)) {
    for (const ProtectedFile& file : protected_files) {
      if (file.identity == *identity) {
        *error = "it is " + std::string(file.what);
        return false;
      }
    }
  }
  // A file made there could not be taken away again if the run fails: refused first, as the
  // build for Linux refuses an append-only directory.
  if (MakesButKeeps(DirectoryOf(target))) {
    *error = "'" + Utf8(DirectoryOf(target)) +
             "' lets files be made in it but not deleted: no file in it can be replaced";
    return false;
  }
  state_->target = Utf8(target);
  if (intent == Intent::kReplace) RemoveLeftovers(DirectoryOf(target));
  return true;
}

bool ReplacementFile::AlreadyHolds(std::string_view bytes) const {
  const WindowsHandle file(CreateFileW(FromUtf8(state_->target).c_str(), GENERIC_READ, kShareAll,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return false;
  LARGE_INTEGER size{};
  bool same = GetFileSizeEx(file.get(), &size) != 0 &&
              static_cast<std::uint64_t>(size.QuadPart) == bytes.size();
  char buffer[1 << 14];
  for (std::size_t at = 0; same && at < bytes.size();) {
    DWORD got = 0;
    same = ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) != 0 && got != 0 &&
           got <= bytes.size() - at && bytes.compare(at, got, buffer, got) == 0;
    at += got;
  }
  return same;
}

bool ReplacementFile::CouldReplace(std::string*) const { return true; }

bool ReplacementFile::Create(std::string* error) {
  const std::wstring directory = DirectoryOf(FromUtf8(state_->target));
  std::random_device random;
  InterruptGuard guard;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name =
        directory + L"\\.skerrow-" + std::to_wstring(random()) + std::to_wstring(random());
    // With DELETE access, no other program can open it without letting it be deleted, and
    // doomed at once: it cannot outlive the run, whatever ends it.
    // WRITE_DAC and READ_CONTROL, which its owner always has, to hand the old access list on.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC | READ_CONTROL,
                                    kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS) continue;
      *error = SystemReason(code);
      return false;
    }
    state_->file = WindowsHandle(file);
    state_->temporary = Utf8(name);
    if (!SetDoomed(file, true)) {
      *error = SystemReason(GetLastError());
      Discard();
      return false;
    }
    return true;
  }
  *error = SystemReason(ERROR_FILE_EXISTS);
  return false;
}

bool ReplacementFile::Write(const char* bytes, std::size_t size) {
  DWORD code = 0;
  const bool ok = WriteAll(state_->file.get(), bytes, size, &code);
  if (!ok) state_->write_error = static_cast<int>(code);
  return ok;
}

std::string ReplacementFile::Error() const {
  return SystemReason(static_cast<DWORD>(state_->write_error));
}

bool ReplacementFile::Commit(std::string* error) {
  const HANDLE file = state_->file.get();
  if (!FlushFileBuffers(file)) {
    *error = SystemReason(GetLastError());
    Discard();
    return false;
  }
  const std::wstring temporary = FromUtf8(state_->temporary);
  const std::wstring target = FromUtf8(state_->target);
  // A program that holds the bulletin open without letting it be replaced (a BBS door showing
  // it) is given a few seconds to let go, as git for Windows does for its renames; the
  // bulletin is never rewritten in place, where a caller could see half of it. Each try is
  // held against interrupts, the waits between them are not: Ctrl-C ends the run at once,
  // the new file marked for deletion again.
  // The old bulletin's attributes and access list go on to the new file; a read-only one is
  // made writable for the replace alone, and is read-only again if the replace fails.
  const DWORD old = GetFileAttributesW(target.c_str());
  const bool replacing = old != INVALID_FILE_ATTRIBUTES;
  const bool read_only = replacing && (old & FILE_ATTRIBUTE_READONLY) != 0;
  DWORD code = 0;
  bool held = false;
  for (DWORD wait = 50;; wait *= 2) {
    {
      InterruptGuard guard;
      // Undoomed first: the owner can be set by name, and a read-only file cannot be doomed.
      if (!SetDoomed(file, false)) {
        code = GetLastError();
        break;
      }
      if (replacing && wait == 50 && !HandOnAccessList(file, temporary, target, error)) {
        SetDoomed(file, true);
        Discard();
        return false;
      }
      const bool ready =
          !replacing || (SetAttributes(file, old) &&
                         (!read_only || SetFileAttributesW(target.c_str(),
                                                           old & ~DWORD{FILE_ATTRIBUTE_READONLY})));
      if (ready && RenameOver(temporary, target, &code)) {
        state_->file = WindowsHandle();
        state_->temporary.clear();
        // The new bulletin is in place: from here on the run finishes whatever comes.
        IgnoreInterrupts();
        return true;
      }
      if (!ready) code = GetLastError();
      if (read_only) SetFileAttributesW(target.c_str(), old);
      SetAttributes(file, FILE_ATTRIBUTE_NORMAL);
      SetDoomed(file, true);
      held = ready && HeldByAnotherProgram(code, target);
      if (!held || wait > 1600) break;
    }
    Sleep(wait);
  }
  *error = held ? "the bulletin is open in another program that does not allow it to be replaced"
                : SystemReason(code);
  Discard();
  return false;
}

}  // namespace skerrow
