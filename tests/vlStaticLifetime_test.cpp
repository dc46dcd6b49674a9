// The library used by an application's own static object: it registers templates and records an
// exception before main, and records and writes a report after main has returned. This file's
// objects come before the library in the link, so their initialisers run before any of the
// library's own would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "vlDefaultTemplates.h"
#include "vlErrorReport.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlExceptionTemplate.h"
#include "vlSiteCheck.h"

namespace {

using Valmera::Errors::ErrorEnum;
using Valmera::Exceptions::ExceptionI;

constexpr auto kAppCode = static_cast<ErrorEnum>(100);

void recordFileRead(int threadKey, const char* function, int line) {
  try {
    throw Valmera::Exceptions::File::FileRead("unknown()", "Core/File/src/vlFileTools", 162);
  } catch (ExceptionI& error) {
    Valmera::Exceptions::recordException(error, threadKey, function, "App/src/lifetime", line);
  }
}

// An application's registrations, made the common way: by a static object's constructor.
struct ApplicationStartUp {
  ApplicationStartUp() {
    Valmera::Errors::registerDefaultTemplates();
    Valmera::Errors::Template frameMissing(kAppCode);
    frameMissing.addFormat("Frame @1 is missing");
    Valmera::Errors::registerTemplate(frameMissing);
    recordFileRead(1, "startUp", 10);
  }

  // Runs after main has returned. A failure here cannot reach the test framework any more, so it
  // ends the process with a failing status.
  ~ApplicationStartUp() {
    recordFileRead(2, "shutDown", 20);
    std::ostringstream report;
    Valmera::Exceptions::writeErrorReportText(report, false, "at exit");
    const std::string text = report.str();
    for (const char* part : {"Thread 1\n", "startUp() App/src/lifetime(0010)\n", "Thread 2\n",
                             "shutDown() App/src/lifetime(0020)\n"}) {
      if (text.find(part) == std::string::npos) {
        std::fprintf(stderr, "the report after main lacks \"%s\":\n%s", part, text.c_str());
        std::_Exit(EXIT_FAILURE);
      }
    }
  }
} applicationStartUp;

TEST(StaticLifetime, WhatWasDoneBeforeMainIsKept) {
  EXPECT_TRUE(Valmera::Errors::isRegistered(ErrorEnum::Failed));
  EXPECT_STREQ(Valmera::Errors::getTemplate(kAppCode).getFormatString(1), "Frame @1 is missing");

  const Valmera::Errors::ErrorString& last = Valmera::Exceptions::lastRecordedError();
  EXPECT_TRUE(hasSite(last, "startUp", "App/src/lifetime", 10));
  EXPECT_EQ(last.getString(), "Failed");
}

}  // namespace
