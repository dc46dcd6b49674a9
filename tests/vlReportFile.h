// vlReportFile.h - reading back what the report writer put in a log, for tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole content of the file at `path`, or "" when it cannot be read.
inline std::string contentsOf(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A report with its date line (the fourth: dashes, title, header, date) emptied, so that reports
// made at different times compare equal.
inline std::string withoutDate(const std::string& report) {
  std::size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = report.find('\n', at) + 1;
  const std::size_t end = report.find('\n', at);
  if (at == 0 || end == std::string::npos) return report;
  return report.substr(0, at) + report.substr(end);
}
