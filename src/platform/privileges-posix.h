// What the running process may do that its user alone could not.
#pragma once

namespace skerrow {

enum class Privilege {
  kChangeOwners,  ///< give a file to another user (CAP_CHOWN)
  kActAsOwner,    ///< act on another user's file as its owner may (CAP_FOWNER)
};

/// Whether the process holds `privilege`: the capability, which a root run in a unit or a
/// container that keeps only some of root's has or not; being root where the system has none.
bool Holds(Privilege privilege);

}  // namespace skerrow
