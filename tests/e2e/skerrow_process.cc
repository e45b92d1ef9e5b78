/*
 * Starts a program in a child process under chosen limits, user, groups and terminal, and collects
 * how it ended and what it wrote. The constructor forks, and the child applies each setting in
 * turn before it execs; the parent keeps the process number and two descriptors of unlinked
 * temporary files that receive the output. Waiting reaps the child, then reads and closes those
 * files, so a run can be collected once. The other helpers make scratch directories, fingerprint a
 * tree and poll /proc for a process's state.
 */
#include "e2e/skerrow_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace skerrow::testing {

std::string TreeState(const std::filesystem::path& directory) {
  std::string state;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::recursive_directory_iterator(directory)) {
    struct stat status {};
    // lstat describes a symbolic link itself, so replacing a file by a link to it shows up in the
    // mode.
    lstat(entry.path().c_str(), &status);
    state += entry.path().string() + " " + std::to_string(status.st_mode) + " " +
             std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_nsec) + " " +
             std::to_string(status.st_ctim.tv_nsec) + "\n";
    if (entry.is_regular_file()) state += ReadBytes(entry.path()) + "\n";
  }
  return state;
}

ScratchDirectory::ScratchDirectory() {
  std::string name = (std::filesystem::temp_directory_path() / "skerrow-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the XXXXXX in place, so `name` holds the real path
  // afterwards.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDirectory::Write(const std::string& name,
                                              const std::string& bytes) const {
  const auto file = path_ / name;
  // The temporary stream is flushed and closed at the end of this statement, so the bytes are in
  // the file before its path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// A file that cannot be opened gives an empty string instead of an error; the polling loops below
// rely on this when a process has no /proc entry.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ScratchDirectory::Read(const std::string& name) const {
  return ReadBytes(path_ / name);
}

std::vector<std::string> ScratchDirectory::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string Slurp(int fd) {
  std::string bytes;
  // The child's writes moved the file offset, which fork shares between both processes, so reading
  // has to go back to the start.
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

// The program, copied where every user can run it: the build tree may stand under a directory
// that other users cannot enter (root's home is 0700).
const std::string& ProgramForEveryone() {
  // Made on first use and kept until the process exits, since later runs execute the same copy.
  // mkdtemp creates it with mode 0700, hence the wider permissions below.
  static const ScratchDirectory directory;
  static const std::string program = [] {
    std::filesystem::permissions(directory.path(), std::filesystem::perms(0755));
    const std::filesystem::path copy = directory.path() / "skerrow";
    std::filesystem::copy_file(SKERROW_BINARY, copy);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    return copy.string();
  }();
  return program;
}

// Hides /proc from this process and what it starts, in a mount namespace of its own.
bool HideProc() {
  // The order matters: the namespace must be separate, and its mounts private, before /proc goes,
  // or the unmount could spread to the system's own mounts.
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         umount2("/proc", MNT_DETACH) == 0;
}

int ScratchFile() {
  char name[] = "/tmp/skerrow-output-XXXXXX";
  const int fd = mkstemp(name);
  // The file lives on without a name until its last descriptor is closed. Unlike a pipe it never
  // fills up and blocks the child, so the parent can wait first and read later.
  unlink(name);
  return fd;
}

}  // namespace

SkerrowProcess::SkerrowProcess(const Start& start) : out_(ScratchFile()), err_(ScratchFile()) {
  std::vector<std::string> words = start.wrapper;
  const bool other_user = start.user != static_cast<uid_t>(-1);
  // Done before the fork, so the copy belongs to the parent. With the wrapper {"strace", "-f"} the
  // words become strace, -f, the program, then its arguments.
  words.push_back(other_user ? ProgramForEveryone() : std::string(SKERROW_BINARY));
  words.insert(words.end(), start.arguments.begin(), start.arguments.end());
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    // Each failed step has its own exit status, 123 to 127. _exit skips the static destructors,
    // which would otherwise delete the parent's scratch directories from the child.
    if (!start.directory.empty() && chdir(start.directory.c_str()) != 0) _exit(126);
    const rlimit file_size{start.file_size_limit, start.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &file_size);
    // An ignored signal stays ignored across exec, so a write past the limit fails with EFBIG
    // instead of killing the run.
    if (start.file_size_limit != RLIM_INFINITY) signal(SIGXFSZ, SIG_IGN);
    const rlimit address_space{start.address_space_limit, start.address_space_limit};
    setrlimit(RLIMIT_AS, &address_space);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (!start.terminal.empty()) {
      // The first terminal a session leader opens becomes its controlling terminal.
      if (open(start.terminal.c_str(), O_RDWR) < 0) _exit(124);
      setenv("TERM", "xterm", 1);
    }
    if (start.without_proc && !HideProc()) _exit(123);
    // setuid comes last: once root is given up, the groups can no longer be changed. HideProc
    // needs root too, so it runs earlier.
    if (other_user && (setgroups(start.groups.size(), start.groups.data()) != 0 ||
                       setgid(start.user) != 0 || setuid(start.user) != 0)) {
      _exit(125);
    }
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out_, 1);
    dup2(err_, 2);
    if (nothing > 2) close(nothing);
    close(out_);
    close(err_);
    // Lowered only after the opens above: with descriptors 0 to 4 in use, a limit of 5 would
    // already make opening /dev/null fail.
    if (start.open_files_limit != RLIM_INFINITY) {
      const rlimit open_files{start.open_files_limit, start.open_files_limit};
      setrlimit(RLIMIT_NOFILE, &open_files);
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
}

void SkerrowProcess::Send(int signal_number) const { kill(pid_, signal_number); }

bool SkerrowProcess::WaitUntilBlockedIn(long number, int pid) const {
  // /proc/PID/syscall starts with the number of the call the process waits in.
  const std::string path = "/proc/" + std::to_string(pid == 0 ? pid_ : pid) + "/syscall";
  // The space ends the number, so that 2 does not match a line starting with 23.
  const std::string prefix = std::to_string(number) + " ";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadBytes(path).starts_with(prefix)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// After false, `finished` is untouched and the run can be waited for again; after true it has been
// reaped, and neither wait may follow.
bool SkerrowProcess::WaitFor(std::chrono::milliseconds deadline, Finished* finished) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  int wait_status = 0;
  // WNOHANG makes waitpid return 0 while the child runs. It is asked before the clock, so a
  // deadline of zero still notices a run that has ended.
  while (waitpid(pid_, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  *finished = Collect(wait_status);
  return true;
}

Finished SkerrowProcess::Wait() {
  int wait_status = 0;
  waitpid(pid_, &wait_status, 0);
  return Collect(wait_status);
}

// Call this once per run, after the child is reaped: Slurp closes both descriptors.
Finished SkerrowProcess::Collect(int wait_status) {
  Finished finished;
  if (WIFEXITED(wait_status)) finished.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) finished.signal = WTERMSIG(wait_status);
  finished.standard_output = Slurp(out_);
  finished.standard_error = Slurp(err_);
  return finished;
}

Finished RunSkerrow(const Start& start) { return SkerrowProcess(start).Wait(); }

int ChildRunning(int parent, const std::string& program) {
  const std::string children =
      "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < end;) {
    std::istringstream pids(ReadBytes(children));
    for (int pid = 0; pids >> pid;) {
      // Arguments in cmdline each end in a NUL, so including it matches the whole first argument
      // and not a longer name. A child that has not yet called exec still shows its parent's
      // command line, hence the polling.
      if (ReadBytes("/proc/" + std::to_string(pid) + "/cmdline").starts_with(program + '\0')) {
        return pid;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

}  // namespace skerrow::testing
