// vlErrorText.cpp - the system's error texts, kept for the life of the process.

#include "internal/vlErrorText.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

// strerror_r comes in two forms: XSI returns 0 and fills the buffer, GNU returns the text.
[[maybe_unused]] const char* systemText(int result, const char* buffer) {
  return result == 0 || buffer[0] != '\0' ? buffer : nullptr;
}
[[maybe_unused]] const char* systemText(const char* result, const char*) {
  return result;
}

}  // namespace

namespace Valmera::Errors::detail {

const char* systemErrorText(int errorNumber) {
  static std::mutex textsLock;
  static auto* texts = new std::set<std::string>;  // never freed: error values point into it
  char buffer[256] = "";
  const char* text = systemText(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0') return "No errno";
  std::lock_guard<std::mutex> guard(textsLock);
  return texts->insert(text).first->c_str();
}

}  // namespace Valmera::Errors::detail
