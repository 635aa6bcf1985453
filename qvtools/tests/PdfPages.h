// The number of pages of a printed document, as its PDF file counts them, and its text.
#pragma once

#include <cstdio>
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

// The document's text as pdftotext (poppler-utils) extracts it, its lines laid out as printed;
// empty when there is no such file.
inline std::string PdfText(const std::string& path) {
  if (!std::ifstream(path)) return {};
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  FILE* pipe = popen(("pdftotext -layout " + quoted + " - 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

}  // namespace qvtest
