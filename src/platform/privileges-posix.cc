/*
 * Asks the kernel for the process's effective capabilities, and falls back on whether the
 * effective user is root.
 */
#include "platform/privileges-posix.h"

#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace skerrow {

bool Holds(Privilege privilege) {
#ifdef __linux__
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return geteuid() == 0;
  const unsigned capability = privilege == Privilege::kChangeOwners ? CAP_CHOWN : CAP_FOWNER;
  // CAP_CHOWN is 0 and CAP_FOWNER 3, so both bits lie in the first 32-bit word.
  return (data[0].effective & (1u << capability)) != 0;
#else
  (void)privilege;
  return geteuid() == 0;
#endif
}

}  // namespace skerrow
