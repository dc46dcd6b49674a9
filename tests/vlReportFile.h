// vlReportFile.h - reading back what the report writer put in a log, and comparing reports, for
// tests.
#pragma once

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

// The whole content of the file at `path`, or "" when it cannot be read.
inline std::string contentsOf(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A report with its date line replaced by "<date>", so that reports made at different times
// compare equal; "" unless exactly one line has the shape of a date ("Tue Mar  4 09:05:07 2025").
// The rest of the text is kept as it is, the last line's newline or its lack too.
inline std::string withoutDate(const std::string& report) {
  static const std::regex dateLine(
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
  std::string text;
  int dates = 0;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = std::min(report.find('\n', at), report.size());
    const std::string line = report.substr(at, end - at);
    const bool date = std::regex_match(line, dateLine);
    dates += date;
    text += date ? "<date>" : line;
    if (end < report.size()) text += '\n';
    at = end + 1;
  }
  return dates == 1 ? text : "";
}
