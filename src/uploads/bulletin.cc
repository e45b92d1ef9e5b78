#include "uploads/bulletin.h"

namespace skerrow {

Bulletin BuildBulletin(const char* BBSname, const UploadList& list) {
  Bulletin bulletin{BBSname, {}};
  const int uploads = list.Kept();
  for (int place = UploadList::kPlaces - 1; place >= 0; --place) {
    const fileNames& entry = list[place];
    // After Organize the uploads fill the first rows, the placeholders the rest.
    bulletin.rows.push_back({UploadList::kPlaces - 1 - place < uploads, entry.FileName,
                             entry.Uploader, entry.Date, entry.code, entry.callers_fields});
  }
  return bulletin;
}

}  // namespace skerrow
