// The bulletin's uploads as JSON, for web pages and other programs.
#pragma once

#include <string>

#include "uploads/bulletin.h"

namespace skerrow {

/// The BBS name and the uploads of `bulletin` as UTF-8 JSON, in the bulletin's order and
/// without its placeholder rows:
///
///     {"bbs": "NAME", "uploads": [
///       {"file": "GAME.ZIP", "uploader": "Ada Brightwater", "date": "12/21/26"}
///     ]}
///
/// Each text is decoded from code page 437 as it was stored, less its trailing blanks (and the
/// BBS name less its "@X" colour codes); a
/// caller's text is not rewritten as the display formats rewrite it, since a program reads it
/// and escapes it for its own output. Quotes, backslashes, every control character and
/// '<', '>' and '&' are written as escapes, so that the text also stands as it is inside an
/// HTML page's script.
std::string BulletinAsJson(const Bulletin& bulletin);

}  // namespace skerrow
