// vlSiteCheck.h - checking the site (function, file, line) that an error string names, for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "vlException.h"

// Success when `entry` names `function`, `file` and `line` (a null text matches only null), else
// a failure that shows both sites. Used as
//   EXPECT_TRUE(hasSite(error.getErrorString(), "unknown()", "Core/File/src/vlFileTools", 162));
inline ::testing::AssertionResult hasSite(const Valmera::Errors::ErrorString& entry,
                                          const char* function, const char* file, int line) {
  const auto same = [](const char* a, const char* b) {
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
  };
  if (same(entry.getFunction(), function) && same(entry.getFile(), file) && entry.getLine() == line)
    return ::testing::AssertionSuccess();
  const auto shown = [](const char* text) { return text != nullptr ? text : "(null)"; };
  return ::testing::AssertionFailure()
         << "site " << shown(entry.getFunction()) << " " << shown(entry.getFile()) << "("
         << entry.getLine() << "), expected " << shown(function) << " " << shown(file) << "("
         << line << ")";
}
