// The exit statuses of a run.
#pragma once

namespace skerrow {

enum ExitStatus : int {
  kExitSuccess = 0,         ///< the bulletin was written, warnings or not
  kExitNoConfigPath = 1,    ///< no configuration path on the command line
  kExitConfigFailed = 2,    ///< the configuration file cannot be opened or read in full
  kExitLogFailed = 3,       ///< the callers log cannot be opened or read
  kExitBulletinFailed = 4,  ///< the bulletin cannot be written in full
  kExitFailedOutput = 5,    ///< --help or --version could not be written out
};

}  // namespace skerrow
