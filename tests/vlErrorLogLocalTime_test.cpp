// The report's date with few descriptors left, in a process that has not asked for a local time
// before: the C library loads the time-zone data at the first local time, and if it finds no
// descriptor for the file then, it keeps UTC for the rest of the process. This file holds one
// test, so that nothing in its process has asked for a local time before the child does.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "vlErrorLog.h"
#include "vlReportFile.h"
#include "vlTempFolder.h"
#include "vlTestProcess.h"

namespace {

// While set, every local time is the start of 1970, and the C library is not asked for one.
bool fixedLocalTime = false;

}  // namespace

extern "C" std::tm* localtime_r(const std::time_t* moment, std::tm* local) noexcept {
  using LocalTime = std::tm* (*)(const std::time_t*, std::tm*);
  static const auto systemLocalTime = reinterpret_cast<LocalTime>(dlsym(RTLD_NEXT, "localtime_r"));
  if (!fixedLocalTime) return systemLocalTime(moment, local);
  *local = std::tm{};
  local->tm_mday = 1;
  local->tm_year = 70;
  local->tm_wday = 4;
  return local;
}

namespace {

using Valmera::Errors::ErrorEnum;

// Three hours and seven minutes west of UTC, a zone that no system has, so that a local time
// taken without it shows.
constexpr std::int32_t kZoneOffset = -(3 * 3600 + 7 * 60);

// Writes a time-zone file of one fixed offset, "VLT": the header of a version 1 file (magic,
// version, 15 reserved bytes, six counts), one local time type and its abbreviation.
void writeZoneFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const auto bigEndian = [&](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.put(static_cast<char>(value >> shift));
  };
  out.write("TZif", 4);
  out.write(std::string(16, '\0').data(), 16);
  for (const std::uint32_t count : {0u, 0u, 0u, 0u, 1u, 4u}) bigEndian(count);
  bigEndian(static_cast<std::uint32_t>(kZoneOffset));
  out.put(0);  // not daylight-saving time
  out.put(0);  // the abbreviation starts at 0
  out.write("VLT", 4);
}

// The date line as the report writes it for `moment`, in this process's local time.
std::string dateLineAt(std::time_t moment) {
  std::tm local{};
  char text[64];
  localtime_r(&moment, &local);
  return asctime_r(&local, text);
}

// With one descriptor free the report is written and dated in local time; with none it cannot
// be written, and the local time is still there once descriptors are free again.
TEST(ErrorLogLocalTime, FewDescriptorsKeepTheLocalTime) {
  const TempFolder temp;
  const std::string zone = temp.path() + "/zone";
  writeZoneFile(zone);
  std::filesystem::create_directories(temp.path() + "/log/A/folder.log");

  for (const int free : {1, 0}) {
    const std::string log = temp.path() + "/log/A/" + std::to_string(free) + ".log";
    const std::string problems = inChild([&]() -> std::string {
      setenv("TZ", (":" + zone).c_str(), 1);
      setenv("VALMERA_ERROR_DIR", (temp.path() + "/log").c_str(), 1);
      // A report and a failure first, with no local time asked for, so that the sanitizers'
      // runtime checks, which take descriptors of their own when they first meet a type, have
      // their answers cached.
      fixedLocalTime = true;
      const bool warmedUp =
          Valmera::Exceptions::writeErrorReport("A", "first", "") == ErrorEnum::OK &&
          Valmera::Exceptions::writeErrorReport("A", "folder", "") == ErrorEnum::Failed;
      fixedLocalTime = false;
      if (!warmedUp) return "the first reports did not go as planned";
      rlimit descriptors{};
      getrlimit(RLIMIT_NOFILE, &descriptors);
      if (const std::string used = leaveFreeDescriptors(free); !used.empty()) return used;
      const std::time_t before = std::time(nullptr);
      const ErrorEnum result =
          Valmera::Exceptions::writeErrorReport("A", std::to_string(free).c_str(), "");
      const std::time_t after = std::time(nullptr);
      setrlimit(RLIMIT_NOFILE, &descriptors);  // room to read the zone and the log
      if (result != (free > 0 ? ErrorEnum::OK : ErrorEnum::Failed))
        return "result " + std::to_string(static_cast<int>(result));

      tzset();
      std::tm local{};
      const std::time_t now = std::time(nullptr);
      if (localtime_r(&now, &local) == nullptr || local.tm_gmtoff != kZoneOffset)
        return "the process lost its local time: UTC offset " + std::to_string(local.tm_gmtoff);
      const std::string report = contentsOf(log);
      if (free > 0 && report.find("\n" + dateLineAt(before)) == std::string::npos &&
          report.find("\n" + dateLineAt(after)) == std::string::npos)
        return "the report is not dated in local time:\n" + report;
      return "";
    });
    EXPECT_EQ(problems, "") << free << " descriptors free";
  }
}

}  // namespace
