// The "@X" colour codes a sysop may write into the BBS name, read as the BBS reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text_style.h"
#include "uploads/bulletin_layout.h"

namespace skerrow {

/// What `name` shows on a BBS that reads its "@X" codes: the text between the codes, each
/// stretch a piece in the colour the codes before it set (from `name.style` on), the codes
/// left out and no empty piece kept. "@X" and two hexadecimal digits, background then
/// foreground, set a colour; "@X00" saves the colour that is on and "@XFF" brings the saved one
/// back, as PCBoard reads them. Anything else stays text.
std::vector<BulletinPiece> ColouredBySysopCodes(const BulletinPiece& name);

/// The colour that is on after `text` when `style` was on before it.
TextStyle ColourAfterSysopCodes(std::string_view text, TextStyle style);

/// `name` without its "@X" codes: the text a display without colours shows.
std::string WithoutSysopCodes(std::string_view name);

}  // namespace skerrow
