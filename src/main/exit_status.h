// The exit statuses of a run.
#pragma once

namespace skerrow {

enum ExitStatus : int {
  kExitSuccess = 0,         ///< the bulletin was written, warnings or not
  kExitNoConfigPath = 1,    ///< no configuration path on the command line, or a usage error
  kExitConfigFailed = 2,    ///< the configuration file cannot be opened or read in full
  kExitLogFailed = 3,       ///< the callers log cannot be opened or read, or the way is refused
  kExitBulletinFailed = 4,  ///< the bulletin cannot be written in full, or the way is refused
  kExitFailedOutput = 5,    ///< --help, --version or the preview could not be written out
};

}  // namespace skerrow
