// Tests of the internal error report text, the entry printer and printError.

#include "vlErrorReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vlDefaultTemplates.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlReportFile.h"

namespace {

using Valmera::Value;
using Valmera::Errors::ErrorEnum;
using Valmera::Errors::ErrorString;
using Valmera::Errors::Template;
using Valmera::Exceptions::recordException;
using Valmera::Exceptions::supportAddress;
using Valmera::Exceptions::writeErrorReportText;

// The report text with its one date line replaced by "<date>"; "" when no line or more than one
// has the shape of a date.
std::string report(bool markers, const std::string& header) {
  // Writing the whole record sets the process-wide marker switch as a side effect, and the helpers
  // below then print with that setting.
  std::ostringstream out;
  writeErrorReportText(out, markers, header);
  return withoutDate(out.str());
}

// A single entry is printed with its own operator<<, without a number; the marker text follows
// whatever switch the last writeErrorReportText call left.
std::string printed(const ErrorString& entry) {
  std::ostringstream out;
  out << entry;
  return out.str();
}

// An error string of code Failed with the default templates, as the record would hold it.
ErrorString entry(const char* function, const char* file, int line,
                  const char* className = "FileRead") {
  // The template registered for Failed prints the message "Failed". Null arguments are passed
  // through unchanged, so the test cases can reach the branches for a missing function, file or
  // class.
  ErrorString result;
  result.setTemplate(Valmera::Errors::getTemplate(ErrorEnum::Failed));
  result.setFunction(function);
  result.setFile(file);
  result.setLine(line);
  result.setClassName(className);
  return result;
}

// The record of the worked example: a FileRead thrown at line 162 of the file tools and caught
// by readFrame at line 57.
void recordFrameReadFailure(int threadKey) {
  // Each call gives the key two entries, the throw site and then the catch site. They print as 1
  // and 2, newest first.
  try {
    throw Valmera::Exceptions::File::FileRead("unknown()", "Core/File/src/vlFileTools", 162);
  } catch (Valmera::Exceptions::ExceptionI& caught) {
    recordException(caught, threadKey, "readFrame", "App/src/frameReader", 57);
  }
}

// What that record gives for its key, markers off: the catch site first.
const std::string kFrameReadEntries =
    "2.  [ Err 0004]\n"
    "   readFrame() App/src/frameReader(0057)\n"
    "   Failed (FileRead)\n"
    "1.  [ Err 0004]\n"
    "   Core/File/src/vlFileTools(0162)\n"
    "   Failed (FileRead)\n";

// Registers the default templates and resets the record and the marker switch around every test.
class ErrorReportTest : public ::testing::Test {
 protected:
  // The default templates must be registered before entry() or printError look them up.
  void SetUp() override {
    Valmera::Errors::registerDefaultTemplates();
    Valmera::Exceptions::clearExceptionStack();
    std::ostringstream sink;
    writeErrorReportText(sink, false, "");  // the marker switch is process-wide: start it off
  }
  // The record and the marker switch are shared across the process, so they are reset again here
  // to keep them out of the next test.
  void TearDown() override { SetUp(); }
};

// With only one key, no "Thread" heading or dashed line comes before the entries. The header line
// goes between the title and the date.
TEST_F(ErrorReportTest, WorkedExampleWithoutMarkers) {
  recordFrameReadFailure(0);
  EXPECT_EQ(report(false, "Frame 12 failed to load"),
            "----------------------------\n"
            "VALMERA INTERNAL ERROR REPORT \n"
            "Frame 12 failed to load\n"
            "<date>\n"
            "\n" +
                kFrameReadEntries +
                "\n"
                "\n"
                "Email to " +
                supportAddress() + "\n");
}

// The expected text fixes every place where marker text appears: before the dashes, around the
// entry number, before and after the file, and before the message.
TEST_F(ErrorReportTest, WorkedExampleWithMarkers) {
  recordFrameReadFailure(0);
  EXPECT_EQ(report(true, "Frame 12 failed to load"),
            "#KZ(R)----------------------------\n"
            "VALMERA INTERNAL ERROR REPORT \n"
            "Frame 12 failed to load\n"
            "<date>\n"
            "\n"
            "#KZ(4)2. #KZ(4) [ Err 0004]\n"
            "   readFrame() #KZ(4)App/src/frameReader#KZ(4)(0057)\n"
            "   #KZ(R)Failed#KZ(4) (FileRead)\n"
            "1. #KZ(4) [ Err 0004]\n"
            "   #KZ(4)Core/File/src/vlFileTools#KZ(4)(0162)\n"
            "   #KZ(R)Failed#KZ(4) (FileRead)\n"
            "\n"
            "\n"
            "Email to " +
                supportAddress() + "\n");
}

// An empty header adds no line, while a header of three spaces is written as a line of its own.
// With markers on, marker text sits on the second blank line of an empty record.
TEST_F(ErrorReportTest, EmptyRecordHeads) {
  const std::string tail = "\n\nEmail to " + supportAddress() + "\n";
  const struct {
    bool markers;
    const char* header;
    std::string text;
  } cases[] = {
      {false, "", "----------------------------\nVALMERA INTERNAL ERROR REPORT \n<date>\n" + tail},
      {true, "",
       "#KZ(R)----------------------------\nVALMERA INTERNAL ERROR REPORT \n<date>\n\n#KZ(4)\n"
       "Email to " +
           supportAddress() + "\n"},
      {false, "   ",
       "----------------------------\nVALMERA INTERNAL ERROR REPORT \n   \n<date>\n" + tail},
  };
  // Each failure names the case's marker setting and header.
  for (const auto& c : cases)
    EXPECT_EQ(report(c.markers, c.header), c.text)
        << "markers " << c.markers << ", header '" << c.header << "'";
}

// Keys 3 and -2 are printed in ascending order, so -2 comes first. With more than one key, each
// block has a "Thread" line, 40 dashes, and a blank line after it.
TEST_F(ErrorReportTest, SeveralThreadKeysAscendingWithHeadings) {
  recordFrameReadFailure(3);
  recordFrameReadFailure(-2);
  const std::string block = kFrameReadEntries + "\n";
  const std::string dashes40(40, '-');
  EXPECT_EQ(report(false, ""),
            "----------------------------\n"
            "VALMERA INTERNAL ERROR REPORT \n"
            "<date>\n"
            "\n"
            "Thread -2\n" +
                dashes40 + "\n" + block + "Thread 3\n" + dashes40 + "\n" + block + "\nEmail to " +
                supportAddress() + "\n");
}

// The throw site plus four catch sites give five entries, and the numbers count down from 5.
TEST_F(ErrorReportTest, EntriesNumberedDownFromNewest) {
  try {
    throw Valmera::Exceptions::File::FileRead("unknown()", "Core/File/src/vlFileTools", 162);
  } catch (Valmera::Exceptions::ExceptionI& caught) {
    // Recording the same caught object four times adds the throw site only once; the catch sites
    // get line values 1 to 4.
    for (int line = 1; line <= 4; ++line) recordException(caught, 0, "f", "App/src/a", line);
  }
  std::istringstream lines(report(false, ""));
  std::vector<std::string> numbers;
  // Only entry number lines start with a digit; the site and message lines start with spaces, and
  // the date line has been replaced.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && isdigit(static_cast<unsigned char>(line[0])))
      numbers.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(numbers, (std::vector<std::string>{"5.", "4.", "3.", "2.", "1."}));
  // The newest entry is the last catch site.
  EXPECT_NE(report(false, "").find("5.  [ Err 0004]\n   f() App/src/a(0004)\n"), std::string::npos);
}

// Names longer than 80 characters and files longer than 74 keep only their tail, after "..." and
// filling the same width. Function 81 becomes "..." plus its last 77 characters. A function is
// printed with "()" unless it is exactly "unknown()". A zero line is dropped, and so is a line
// with no file. The message follows the site on the same line when there is no file line.
TEST_F(ErrorReportTest, EntryParts) {
  // 71 copies of 'f' plus 9 digits give exactly 80 characters; the digits make the kept tail easy
  // to see.
  const std::string function80 = std::string(71, 'f') + "123456789";
  const std::string function81 = "X" + function80;
  // 65 copies of 'p' plus 9 digits give 74 characters, the longest file printed whole.
  const std::string file74 = std::string(65, 'p') + "123456789";
  const std::string file75 = "X" + file74;
  // Streaming an entry prints no number, so each expected text starts with a space.
  const std::string head = " [ Err 0004]\n   ";
  const struct {
    const char* name;
    ErrorString entry;
    std::string text;
  } cases[] = {
      {"library function left out", entry("unknown()", "a", 5),
       head + "a(0005)\n   Failed (FileRead)\n"},
      {"other case is written", entry("Unknown()", nullptr, 0),
       head + "Unknown()() Failed (FileRead)\n"},
      {"without parentheses", entry("unknown", nullptr, 0), head + "unknown() Failed (FileRead)\n"},
      {"function without file", entry("readFrame", nullptr, 0),
       head + "readFrame() Failed (FileRead)\n"},
      {"file with line 0", entry(nullptr, "App/src/frameReader", 0),
       head + "App/src/frameReaderFailed (FileRead)\n"},
      {"line without file", entry(nullptr, nullptr, 57), head + "Failed (FileRead)\n"},
      {"nothing set", entry(nullptr, nullptr, 0, nullptr), head + "Failed\n"},
      {"line 34", entry(nullptr, "a", 34), head + "a(0034)\n   Failed (FileRead)\n"},
      {"five-digit line", entry(nullptr, "a", 12345), head + "a(12345)\n   Failed (FileRead)\n"},
      {"function of 80", entry(function80.c_str(), nullptr, 0),
       head + function80 + "() Failed (FileRead)\n"},
      {"function of 81", entry(function81.c_str(), nullptr, 0),
       head + "..." + function80.substr(3) + "() Failed (FileRead)\n"},
      {"file of 74", entry(nullptr, file74.c_str(), 0), head + file74 + "Failed (FileRead)\n"},
      {"file of 75", entry(nullptr, file75.c_str(), 0),
       head + "..." + file74.substr(3) + "Failed (FileRead)\n"},
  };
  // The case name labels any mismatch.
  for (const auto& c : cases) EXPECT_EQ(printed(c.entry), c.text) << c.name;
}

// When the template has no format for the number of values given, the printer falls back to a
// quoted text and the class name still follows.
TEST_F(ErrorReportTest, MessageWithoutAFormatForTheValueCount) {
  ErrorString unregistered = entry(nullptr, nullptr, 0);
  // A new Template with no formats replaces the registered one, so the text becomes a quoted
  // "Unregistered Error (4)".
  unregistered.setTemplate(Template(ErrorEnum::Failed));
  EXPECT_EQ(printed(unregistered), " [ Err 0004]\n   \"Unregistered Error (4)\" (FileRead)\n");

  Template noValueOnly(ErrorEnum::Failed);
  noValueOnly.addFormat("Failed");
  ErrorString twoValues = entry(nullptr, nullptr, 0, "FileOpen");
  twoValues.setTemplate(noValueOnly);
  // Two values against a template that has only a format without values make the printer fall back
  // to that format in quotes.
  twoValues.setVariables(Value("open"), Value(std::string("x")));
  EXPECT_EQ(printed(twoValues), " [ Err 0004]\n   \"Failed\" (FileOpen)\n");

  // With the markers on, the quoted fallback still carries no marker.
  std::ostringstream sink;
  // The marker switch is turned on only through a report; the sink's text is thrown away.
  writeErrorReportText(sink, true, "");
  EXPECT_EQ(printed(twoValues), "#KZ(4) [ Err 0004]\n   \"Failed\"#KZ(4) (FileOpen)\n");
}

// Three values fill the three-value default format for Failed, with each value in single quotes
// and the class name after.
TEST_F(ErrorReportTest, ExpandedMessageWithValues) {
  ErrorString withValues = entry(nullptr, nullptr, 0, "FileOpen");
  withValues.setVariables(Value("open"), Value(std::string("/tmp/x/A/B.log")), Value("No such"));
  EXPECT_EQ(printed(withValues),
            " [ Err 0004]\n   Failed to 'open' '/tmp/x/A/B.log' - 'No such' (FileOpen)\n");
}

// Codes and lines are padded with zeros to four digits, and wider numbers such as 12345 are
// printed in full.
TEST_F(ErrorReportTest, CodeAndLineZeroPaddedOnAnyStream) {
  ErrorString wide = entry(nullptr, "a", 57);
  // 12345 is not a registered code, so its message is the quoted unregistered text.
  wide.setTemplate(Template(static_cast<ErrorEnum>(12345)));
  EXPECT_EQ(printed(wide),
            " [ Err 12345]\n   a(0057)\n   \"Unregistered Error (12345)\" (FileRead)\n");

  std::ostringstream left;
  // Left adjustment set by the caller must not move the zero padding to the right of the numbers.
  left << std::left;
  left << entry(nullptr, "a", 57);
  EXPECT_EQ(left.str(), " [ Err 0004]\n   a(0057)\n   Failed (FileRead)\n");
  // After printing, the stream keeps '0' as its fill and a width of 0, while its adjustment flags
  // are as the caller set them.
  EXPECT_EQ(left.fill(), '0');
  EXPECT_EQ(left.width(), 0);
  EXPECT_EQ(left.flags() & std::ios::adjustfield, std::ios::left) << "adjust flags kept";
}

// Unlike a single entry, a full report leaves right adjustment set on the caller's stream, beside
// the left flag that was already there, with '0' as the fill.
TEST_F(ErrorReportTest, ReportLeavesFillAndRightAdjustOnCallersStream) {
  recordFrameReadFailure(0);
  std::ostringstream out;
  out << std::left;
  writeErrorReportText(out, false, "");
  EXPECT_NE(out.str().find(" [ Err 0004]\n   readFrame() App/src/frameReader(0057)"),
            std::string::npos);
  EXPECT_EQ(out.fill(), '0');
  EXPECT_TRUE(out.flags() & std::ios::right);
  EXPECT_TRUE(out.flags() & std::ios::left) << "flags already set stay set";
}

// printError writes only the code and message of a template, then a blank line; it writes no site
// or class. Marker text goes before a registered message but not before the quoted unregistered
// text.
TEST_F(ErrorReportTest, PrintError) {
  const struct {
    bool markers;
    ErrorEnum code;
    const char* text;
  } cases[] = {
      {false, static_cast<ErrorEnum>(99), " [ Err 0099]\n   \"Unregistered Error (99)\"\n\n"},
      {false, ErrorEnum::RuntimeError, " [ Err 0023]\n   Unspecified runtime error\n\n"},
      {true, ErrorEnum::Failed, "#KZ(4) [ Err 0004]\n   #KZ(R)Failed\n\n"},
      {true, static_cast<ErrorEnum>(99), "#KZ(4) [ Err 0099]\n   \"Unregistered Error (99)\"\n\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream sink;
    // Each case sets the marker switch before printing.
    writeErrorReportText(sink, c.markers, "");
    std::ostringstream out;
    Valmera::Errors::printError(out, c.code);
    EXPECT_EQ(out.str(), c.text) << "code " << static_cast<int>(c.code) << ", markers "
                                 << c.markers;
  }
}

// A format written with "@2", given a single value, makes expansion throw AssertionFailed while
// the report is being written.
TEST_F(ErrorReportTest, FailedExpansionPassesOutAndReleasesTheLock) {
  Template missingValue(ErrorEnum::Failed);
  missingValue.addFormat("@2 gone");
  Valmera::Exceptions::File::FileRead failure("unknown()", "a", 1);
  failure.getErrorString().setTemplate(missingValue);
  failure.getErrorString().setVariables(Value(1));
  recordException(failure, 0, "f", "b", 2);

  std::ostringstream out;
  // The exception reaches the caller, and the header written before the entry is kept in the
  // stream.
  EXPECT_THROW(writeErrorReportText(out, false, "head"), Valmera::Exceptions::AssertionFailed);
  EXPECT_NE(out.str().find("head\n"), std::string::npos) << "text before the entry stays";
  // Clearing takes the write lock: it would wait forever on a share left behind.
  Valmera::Exceptions::clearExceptionStack();
}

// Recording and reporting on two threads at once; the thread sanitizer sees any access to the
// record outside its lock.
TEST_F(ErrorReportTest, ReportWhileAnotherThreadRecords) {
  // The recorder spreads 200 recordings over keys 0, 1 and 2 while the main thread writes reports.
  std::thread recorder([] {
    for (int i = 0; i < 200; ++i) recordFrameReadFailure(i % 3);
  });
  // Every report written during the recording must still reach its closing line.
  for (int i = 0; i < 20; ++i) {
    std::ostringstream out;
    writeErrorReportText(out, false, "");
    EXPECT_NE(out.str().find("Email to "), std::string::npos);
  }
  recorder.join();
  // Once the recorder has finished, key 2 exists, and with three keys each block has its heading.
  EXPECT_NE(report(false, "").find("Thread 2\n"), std::string::npos);
}

}  // namespace
