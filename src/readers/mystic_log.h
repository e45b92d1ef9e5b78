// Mystic BBS's node logs (logs/node<N>.log).
#pragma once

#include "readers/collected_uploads.h"
#include "readers/line_source.h"

namespace skerrow {

/// Finds the good uploads of the log of node `node`: each line "MMM DD YYYY HH:II Uploaded:
/// NAME to BASE", the name up to the last " to ", dated by the line itself; the uploader from
/// the last "HANDLE logged in" or "Created Account: HANDLE" line of the file. An upload that a
/// later "NAME has failed upload test" line rejects is taken back. Each upload's order is its
/// minute, then the node, so that the nodes' logs merge by their time stamps (a stable sort
/// keeps a file's own order within the minute).
void ReadMysticLog(LineSource& lines, int node, CollectedUploads& uploads);

}  // namespace skerrow
