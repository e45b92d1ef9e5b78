// Runs the built skerrow binary in a scratch directory, the way a sysop's event would.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace skerrow::testing {

/// The bytes of the file at `path`.
std::string ReadBytes(const std::filesystem::path& path);

/// Every entry under `directory`, with its mode, size, times of change and bytes: equal before
/// and after a run that changed nothing.
std::string TreeState(const std::filesystem::path& directory);

/// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// Writes `bytes` to the file `name` in the directory; returns its path.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
  /// The bytes of the file `name` in the directory.
  std::string Read(const std::string& name) const;
  /// The names of the directory's entries, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

/// What a finished run left.
struct Finished {
  int status = -1;  ///< exit status, or -1 when a signal ended it
  int signal = 0;   ///< the signal that ended it, or 0
  std::string standard_output;
  std::string standard_error;
};

/// How to start a run.
struct Start {
  std::vector<std::string> arguments;      ///< after the program's name
  std::filesystem::path directory;         ///< the run's current directory
  rlim_t file_size_limit = RLIM_INFINITY;  ///< below it, a longer write fails (SIGXFSZ ignored)
  rlim_t address_space_limit = RLIM_INFINITY;
  rlim_t open_files_limit = RLIM_INFINITY;  ///< the most descriptors the run may have open
  uid_t user = static_cast<uid_t>(-1);      ///< run as this user and group (needs root), or as is
  std::vector<gid_t> groups = {};           ///< with these supplementary groups, for `user`
  bool without_proc = false;                ///< run where no /proc is mounted (needs root)
  std::vector<std::string> wrapper = {};    ///< a command to run the program under (strace ...)
  std::filesystem::path terminal = {};      ///< a terminal to run on, with TERM=xterm; else none
};

/// A run of skerrow in a session of its own: without a terminal, as under cron, unless the
/// start names one.
class SkerrowProcess {
 public:
  explicit SkerrowProcess(const Start& start);
  SkerrowProcess(const SkerrowProcess&) = delete;
  SkerrowProcess& operator=(const SkerrowProcess&) = delete;

  /// Sends `signal` to the run.
  void Send(int signal) const;
  /// Waits, for ten seconds at most, until the process `pid` (the run's, by default) is
  /// blocked in the system call `number`; false when it did not get there.
  bool WaitUntilBlockedIn(long number, int pid = 0) const;
  /// Waits for the run to end.
  Finished Wait();
  /// Waits for `deadline` at most; false when the run is still going.
  bool WaitFor(std::chrono::milliseconds deadline, Finished* finished);
  int pid() const { return pid_; }

 private:
  Finished Collect(int wait_status);

  int pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

/// The child of `parent` that runs `program`, once there is one (ten seconds at most); 0 when
/// none came: the run that a tracer started.
int ChildRunning(int parent, const std::string& program);

/// Starts a run and waits for it to end.
Finished RunSkerrow(const Start& start);

}  // namespace skerrow::testing
