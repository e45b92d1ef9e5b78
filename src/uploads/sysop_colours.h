// The "@X" colour codes a sysop may write into the BBS name, read as the BBS reads them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "uploads/bulletin.h"

namespace skerrow {

/// What `name` shows on a BBS that reads its "@X" codes: the text between the codes, each
/// stretch a piece in the colour the codes before it set (from `name.attribute` on), the codes
/// left out and no empty piece kept. "@X" and two hexadecimal digits, background then
/// foreground, set a colour; "@X00" saves the colour that is on and "@XFF" brings the saved one
/// back, as PCBoard reads them. Anything else stays text.
std::vector<BulletinPiece> ColouredBySysopCodes(const BulletinPiece& name);

/// The colour that is on after `text` when `attribute` was on before it.
std::uint8_t ColourAfterSysopCodes(std::string_view text, std::uint8_t attribute);

}  // namespace skerrow
