/*
 * Warnings stop here when quiet_ is set; errors always reach messages_.
 */
#include "console/headless_display.h"

namespace skerrow {

void HeadlessDisplay::Notify(MessageKind kind, std::string_view message) {
  if (quiet_ && kind == MessageKind::kWarning) return;
  messages_.Write(message);
}

}  // namespace skerrow
