#include "uploads/bulletin.h"

namespace skerrow {

void WriteBulletin(const char* BBSname, const UploadList& list, TextWriter& out) {
  out.Write("@MOREOFF@@X0D                      ");
  out.Write(BBSname);
  out.Write(" last 15 Uploads!\n\r");

  out.Write(
      "@X04-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\n\r\n");

  for (int c = UploadList::kPlaces - 1; c >= 0; --c) {
    out.Write("    @X0E");
    out.Write(list[c].FileName);
    out.Write("      @X0CU/Led by: @X0F");
    out.Write(list[c].Uploader);
    out.Write("@X0Con @X0F");
    out.Write(list[c].Date);
    out.Write(".\n\r");
  }

  out.Write("\n");
  out.Put(static_cast<char>(240));
  out.Write("\n");
}

}  // namespace skerrow
