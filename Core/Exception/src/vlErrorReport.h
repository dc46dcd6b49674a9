// vlErrorReport.h - the text of the internal error report and of its single entries.
//
// The report lists every entry of the exception record, newest first per thread key, between a
// head (title, header line, date) and the support address. Optional style markers ("#KZ(R)",
// "#KZ(4)") follow one process-wide switch that every report text call sets.
#pragma once

#include <ostream>
#include <string>

#include "vlErrorEnum.h"
#include "vlException.h"

namespace Valmera::Errors {

// The entry printer: writes one error string as a report entry and returns `out`.
//   code line  " [ Err 0004]"   (four-digit code; a longer code is written whole)
//   site line  "   readFrame() App/src/frameReader(0057)"
//   message    "   Failed (FileRead)"
// A function named exactly "unknown()" is left out, a longer one than 80 characters is cut to
// "..." and its last 77; a file longer than 74 characters to "..." and its end, 74 in all. Parts
// that are not set (null function, file or class name, line 0) are left out; without a file or
// with line 0 the message follows on the site line. A template without the format for the
// number of values shows its quoted no-value format or "\"Unregistered Error (<code>)\"".
// Code and line are zero-padded in front whatever the stream's adjust flags. Leaves the stream's
// fill at '0' and its width at 0. Markers are written when the process-wide switch is on. Throws
// what the message expansion throws (AssertionFailed for a format that names a missing value).
std::ostream& operator<<(std::ostream& out, const ErrorString& entry);

// Writes the entry for a bare `code` (its registered no-value format, or the quoted
// "Unregistered Error (<code>)") and then an empty line:
//   code 99, nothing registered => " [ Err 0099]\n   \"Unregistered Error (99)\"\n\n"
void printError(std::ostream& out, ErrorEnum code);

}  // namespace Valmera::Errors

namespace Valmera::Exceptions {

// Writes the whole internal error report to `out`: 28 dashes, the title, `header` as a line of
// its own when it is not empty, the local date with an empty line after it, then each thread
// key's entries (headed "Thread <key>" and 40 dashes when there is more than one key), newest
// first and numbered down to 1, each key's block closed by an empty line; last an empty line and
// "Email to <supportAddress()>". Sets the marker switch to `markers` first. Leaves `out` with fill
// '0' and right-adjust added to its flags. Reads the record under its read lock; throws what the
// entry printer throws, releasing the lock.
void writeErrorReportText(std::ostream& out, bool markers, const std::string& header);

// The support e-mail address written in the report's last line.
std::string supportAddress();

}  // namespace Valmera::Exceptions
