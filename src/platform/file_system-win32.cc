#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <shellapi.h>

#include <cstring>
#include <ctime>
#include <random>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/log_files.h"
#include "platform/windows_text.h"
#include "text/wildcard.h"

namespace skerrow {
namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }
const std::intptr_t kNoHandle = Stored(INVALID_HANDLE_VALUE);

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE file, const char* bytes, std::size_t size, DWORD* error) {
  while (size != 0) {
    const DWORD part = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, part, &written, nullptr)) {
      *error = GetLastError();
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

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
  const HANDLE file = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring final(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  if (size >= final.size()) {
    final.resize(size + 1);
    size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  CloseHandle(file);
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

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

// True when `path` leads to something that is no file on a disk: a device, a pipe.
bool LeadsToADevice(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  return type != FILE_TYPE_DISK;
}

// The identity of the file at `path`, when there is one.
std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return IdentityFrom(information);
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
    const HANDLE file = CreateFileW((directory + L"\\" + std::wstring(name)).c_str(),
                                    DELETE | FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    if (SetAttributes(file, FILE_ATTRIBUTE_NORMAL)) SetDoomed(file, true);
    CloseHandle(file);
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
  HANDLE token = nullptr;
  LUID restore{};
  if (!LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &restore) ||
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return false;
  }
  DWORD size = 0;
  GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  bool listed = false;
  if (size != 0 && GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount && !listed; ++i) {
      const LUID& luid = privileges->Privileges[i].Luid;
      listed = luid.LowPart == restore.LowPart && luid.HighPart == restore.HighPart;
    }
  }
  CloseHandle(token);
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
  HANDLE process_token = nullptr;
  HANDLE token = nullptr;
  bool keeps = false;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process_token) &&
      DuplicateToken(process_token, SecurityImpersonation, &token) &&
      Granted(folder, token, FILE_ADD_FILE) && !Granted(folder, token, FILE_DELETE_CHILD)) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                               FILE_ALL_ACCESS};
    PSECURITY_DESCRIPTOR file = nullptr;
    if (CreatePrivateObjectSecurityEx(
            folder, nullptr, &file, nullptr, FALSE,
            SEF_DACL_AUTO_INHERIT | SEF_AVOID_OWNER_CHECK | SEF_AVOID_PRIVILEGE_CHECK, token,
            &mapping)) {
      keeps = !Granted(file, token, DELETE);
      DestroyPrivateObjectSecurity(&file);
    }
  }
  if (token != nullptr) CloseHandle(token);
  if (process_token != nullptr) CloseHandle(process_token);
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
  const HANDLE probe =
      CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  const DWORD why = GetLastError();
  return why == ERROR_SHARING_VIOLATION ||
         (why == ERROR_ACCESS_DENIED && LastNtStatus() == kStatusDeletePending);
}

}  // namespace

std::optional<std::uint64_t> FindOrdinaryFile(const std::string& path, std::string*) {
  // No wildcard search: the path names one file, whatever characters it holds.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(FromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if ((data.dwFileAttributes & kNotOrdinary) != 0) return std::nullopt;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsPattern(const std::string& path) { return path.find_first_of("*?[") != std::string::npos; }

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the components of `path` start: past "C:", "C:\", "\\server\share\" or "\".
std::size_t RootLength(const std::string& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  std::size_t at = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  if (at < path.size() && IsSeparator(path[at])) ++at;
  return at;
}

// The components of `path` after its root, by either separator.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> components;
  std::size_t at = RootLength(path);
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > at) components.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return components;
}

}  // namespace

bool FindLogFiles(const std::string& pattern, std::vector<FoundLog>& found, std::string*) {
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  const auto add = [&](const std::string& path, const FILETIME& written) {
    const std::optional<FileIdentity> identity = IdentityOf(FromUtf8(path));
    const std::int64_t ticks = static_cast<std::int64_t>(
        static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime);
    found.push_back({{path, ticks}, identity.value_or(FileIdentity{})});
  };
  WIN32_FILE_ATTRIBUTE_DATA named{};
  if (GetFileAttributesExW(FromUtf8(pattern).c_str(), GetFileExInfoStandard, &named) ||
      !IsPattern(pattern)) {
    if (GetFileAttributesExW(FromUtf8(pattern).c_str(), GetFileExInfoStandard, &named) &&
        (named.dwFileAttributes & kNotOrdinary) == 0) {
      add(pattern, named.ftLastWriteTime);
    }
    return true;
  }
  // Component by component: a name as written, or the entries a wildcard matches, as the
  // system compares names (whatever their case); folders on the way, files at the end.
  const std::vector<std::string> components = Components(pattern);
  std::vector<std::string> ways = {pattern.substr(0, RootLength(pattern))};
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    std::vector<std::string> next;
    for (const std::string& way : ways) {
      const std::string joined =
          way.empty() || IsSeparator(way.back()) || way.back() == ':' ? way : way + "\\";
      if (!IsPattern(components[i])) {
        next.push_back(joined + components[i]);
        continue;
      }
      WIN32_FIND_DATAW entry{};
      const HANDLE search = FindFirstFileW(FromUtf8(joined + "*").c_str(), &entry);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        const std::string name = Utf8(entry.cFileName);
        const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (name == "." || name == ".." || folder == last ||
            !WildcardMatches(components[i], name, true)) {
          continue;
        }
        next.push_back(joined + name);
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    ways = std::move(next);
  }
  for (const std::string& way : ways) {
    if (GetFileAttributesExW(FromUtf8(way).c_str(), GetFileExInfoStandard, &named) &&
        (named.dwFileAttributes & kNotOrdinary) == 0) {
      add(way, named.ftLastWriteTime);
    }
  }
  return true;
}

std::optional<LogDate> LocalDateOf(std::int64_t utc_seconds) {
  const __time64_t moment = utc_seconds;
  std::tm local{};
  if (_localtime64_s(&local, &moment) != 0) return std::nullopt;
  return LogDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::size_t MaxPathLength() { return 32767; }

InputFile::~InputFile() {
  if (handle_ != kNoHandle) CloseHandle(Handle(handle_));
}

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> utf8;
  for (int i = 0; i < count; ++i) utf8.push_back(Utf8(words[i]));
  LocalFree(words);
  return utf8;
}

std::string SystemPathOf(const std::string& written, TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? written : Cp437AsUtf8(written);
}

bool InputFile::Open(const std::string& path, std::string* error) {
  const std::wstring name = FromUtf8(path);
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemReason(GetLastError());
    return false;
  }
  handle_ = Stored(file);
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file, &information)) identity_ = IdentityFrom(information);
  return true;
}

std::string InputFile::WhyRootMayNotTrustIt(const std::string&) const { return {}; }

long InputFile::Read(char* buffer, std::size_t capacity) {
  const DWORD wanted = capacity > (1u << 30) ? (1u << 30) : static_cast<DWORD>(capacity);
  DWORD got = 0;
  if (!ReadFile(Handle(handle_), buffer, wanted, &got, nullptr)) {
    const DWORD code = GetLastError();
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    error_ = static_cast<int>(code);
    return -1;
  }
  return static_cast<long>(got);
}

std::string InputFile::Error() const { return SystemReason(static_cast<DWORD>(error_)); }

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  InterruptGuard guard;
  if (handle_ != kNoHandle) {
    SetDoomed(Handle(handle_), true);
    CloseHandle(Handle(handle_));
  }
  handle_ = -1;
  temporary_.clear();
  ForgetPendingFile();
}

// On this system target_ and temporary_ hold UTF-8 file names.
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
  target_ = Utf8(target);
  if (intent == Intent::kReplace) RemoveLeftovers(DirectoryOf(target));
  return true;
}

bool ReplacementFile::AlreadyHolds(std::string_view bytes) const {
  const HANDLE file = CreateFileW(FromUtf8(target_).c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool same =
      GetFileSizeEx(file, &size) != 0 && static_cast<std::uint64_t>(size.QuadPart) == bytes.size();
  char buffer[1 << 14];
  for (std::size_t at = 0; same && at < bytes.size();) {
    DWORD got = 0;
    same = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0 && got != 0 &&
           got <= bytes.size() - at && bytes.compare(at, got, buffer, got) == 0;
    at += got;
  }
  CloseHandle(file);
  return same;
}

bool ReplacementFile::CouldReplace(std::string*) const { return true; }

bool ReplacementFile::Create(std::string* error) {
  const std::wstring directory = DirectoryOf(FromUtf8(target_));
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
    handle_ = Stored(file);
    temporary_ = Utf8(name);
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
  const bool ok = WriteAll(Handle(handle_), bytes, size, &code);
  if (!ok) error_ = static_cast<int>(code);
  return ok;
}

std::string ReplacementFile::Error() const { return SystemReason(static_cast<DWORD>(error_)); }

bool ReplacementFile::Commit(std::string* error) {
  const HANDLE file = Handle(handle_);
  if (!FlushFileBuffers(file)) {
    *error = SystemReason(GetLastError());
    Discard();
    return false;
  }
  const std::wstring temporary = FromUtf8(temporary_);
  const std::wstring target = FromUtf8(target_);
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
        handle_ = -1;
        temporary_.clear();
        CloseHandle(file);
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

bool StandardStream::Write(const char* bytes, std::size_t size) {
  DWORD code = 0;
  const HANDLE stream = GetStdHandle(which_ == kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  bool ok = true;
  if (content_ == Content::kBytes) {
    ok = WriteAll(stream, bytes, size, &code);
  } else if (DWORD mode = 0; GetConsoleMode(stream, &mode)) {
    const std::wstring wide = FromUtf8(std::string(bytes, size));
    DWORD written = 0;
    ok = wide.empty() ||
         WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    if (!ok) code = GetLastError();
  } else {
    const std::string shown = InConsoleCodePage(FromUtf8(std::string(bytes, size)));
    ok = WriteAll(stream, shown.data(), shown.size(), &code);
  }
  if (!ok) error_ = static_cast<int>(code);
  return ok;
}

std::string StandardStream::Error() const { return SystemReason(static_cast<DWORD>(error_)); }

bool StandardStream::IsTerminal() const {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which_ == kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE),
                        &mode) != 0;
}

}  // namespace skerrow
