// Systems without a speaker that skerrow knows how to drive.
#include "platform/speaker.h"

namespace skerrow {

std::unique_ptr<Speaker> OpenSpeaker() { return std::make_unique<SilentSpeaker>(); }

}  // namespace skerrow
