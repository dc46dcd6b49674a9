// vlErrorReport.cpp - the internal error report text and the entry printer.

#include "vlErrorReport.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <ios>

#include "internal/vlExceptionState.h"
#include "internal/vlThrowSite.h"
#include "vlExceptionTemplate.h"
#include "vlRWMutex.h"
#include "vlToString.h"

namespace {

using Valmera::Exceptions::detail::kLibraryFunction;

// Set by every report text call and read by every entry written after it, also outside a
// report. Shared by all threads without a lock, so it is one atomic flag.
std::atomic<bool> markerSwitch{false};

constexpr const char* kRecordMarker = "#KZ(R)";
constexpr const char* kFieldMarker = "#KZ(4)";
constexpr std::size_t kMaxFunctionLength = 80;
constexpr std::size_t kMaxFileLength = 74;
constexpr const char* kEllipsis = "...";

bool markersOn() {
  return markerSwitch.load(std::memory_order_relaxed);
}

void writeMarker(std::ostream& out, const char* marker) {
  if (markersOn()) out << marker;
}

// Codes and lines are zero-padded in front. A stream that is exactly left-adjusted would put the
// zeros after the digits (4 => 4000), so it is right-adjusted for the number alone.
void writeFourDigits(std::ostream& out, int number) {
  const bool leftAdjusted = (out.flags() & std::ios::adjustfield) == std::ios::left;
  if (leftAdjusted) out.setf(std::ios::right, std::ios::adjustfield);
  Valmera::String::setWidth(out, 4, '0') << number;
  if (leftAdjusted) out.setf(std::ios::left, std::ios::adjustfield);
}

// Writes `text` whole when it fits in `limit` characters, else "..." and its end, `limit` in all.
void writeShortened(std::ostream& out, const char* text, std::size_t limit) {
  const std::size_t length = std::strlen(text);
  if (length <= limit) {
    out << text;
    return;
  }
  const std::size_t kept = limit - std::strlen(kEllipsis);
  out << kEllipsis << (text + length - kept);
}

// The date line's text: the local time as asctime writes it, 24 characters and a newline. The
// reentrant forms keep it out of the process-wide buffers that other threads may be using.
std::string currentDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char buffer[64];
  if (localtime_r(&now, &local) == nullptr || asctime_r(&local, buffer) == nullptr) return "\n";
  return buffer;
}

}  // namespace

namespace Valmera::Errors {

std::ostream& operator<<(std::ostream& out, const ErrorString& entry) {
  const Template entryTemplate = entry.getTemplate();
  const int code = static_cast<int>(entryTemplate.getCode());
  const char* format = entryTemplate.getFormatString(static_cast<int>(entry.getValues().size()));

  writeMarker(out, kFieldMarker);
  out << " [ Err ";
  writeFourDigits(out, code);
  out << "]\n   ";

  const char* function = entry.getFunction();
  if (function != nullptr && std::strcmp(function, kLibraryFunction) != 0) {
    writeShortened(out, function, kMaxFunctionLength);
    out << "() ";
  }

  if (const char* file = entry.getFile(); file != nullptr) {
    writeMarker(out, kFieldMarker);
    writeShortened(out, file, kMaxFileLength);
    if (entry.getLine() != 0) {
      writeMarker(out, kFieldMarker);
      out << '(';
      writeFourDigits(out, entry.getLine());
      out << ")\n   ";
    }
  }

  if (format != nullptr) {
    writeMarker(out, kRecordMarker);
    out << entry.getString();
  } else if (const char* plain = entryTemplate.getFormatString(0); plain != nullptr) {
    out << '"' << plain << '"';
  } else {
    out << "\"Unregistered Error (" << code << ")\"";
  }

  if (const char* className = entry.getClassName(); className != nullptr) {
    writeMarker(out, kFieldMarker);
    out << " (" << className << ')';
  }
  return out << std::endl;
}

void printError(std::ostream& out, ErrorEnum code) {
  ErrorString entry;
  entry.setTemplate(getTemplate(code));
  out << entry << std::endl;
}

}  // namespace Valmera::Errors

namespace Valmera::Exceptions {

void writeErrorReportText(std::ostream& out, bool markers, const std::string& header) {
  markerSwitch.store(markers, std::memory_order_relaxed);
  out.fill('0');
  out.setf(std::ios::right);

  writeMarker(out, kRecordMarker);
  out << "----------------------------" << std::endl;
  out << "VALMERA INTERNAL ERROR REPORT " << std::endl;
  if (!header.empty()) out << header << std::endl;
  out << currentDate() << std::endl;
  writeMarker(out, kFieldMarker);

  Thread::VlRWMutexReadLocker locker(&Errors::detail::recordLock());
  const Errors::detail::EntryLists& lists = Errors::detail::recordEntries();
  for (const auto& [threadKey, entries] : lists) {
    if (lists.size() > 1) {
      out << "Thread " << threadKey << std::endl;
      out << "----------------------------------------" << std::endl;
    }
    std::size_t number = entries.size();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry, --number)
      out << number << ". " << entry->second;
    out << std::endl;
  }
  out << std::endl << "Email to " << supportAddress() << std::endl;
}

std::string supportAddress() {
  return "core-support@example.com";
}

}  // namespace Valmera::Exceptions
