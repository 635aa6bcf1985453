// The number of pages of a printed document, as its PDF file counts them.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace qvtest {

// The "/Type /Page" objects of the file; -1 when there is no such file.
inline int PdfPageCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  const std::string pdf((std::istreambuf_iterator<char>(in)), {});
  int n = 0;
  for (std::size_t pos = pdf.find("/Type /Page"); pos != std::string::npos; pos = pdf.find("/Type /Page", pos + 1))
    if (pdf.compare(pos, 12, "/Type /Pages") != 0) ++n;
  return n;
}

}  // namespace qvtest
