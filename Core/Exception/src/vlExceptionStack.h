// vlExceptionStack.h - the process-wide record of caught exceptions, grouped by thread key.
//
// Each key keeps the error strings of its throw site and of every catch site, oldest first, and a
// clone of the first exception recorded under it. One reader/writer lock guards the record.
// The record is built on first use and never destroyed: a static object's constructor or
// destructor in any file may record, clear and report, before main and after it.
#pragma once

#include "vlException.h"

namespace Valmera::Exceptions {

// Records `exception`, caught at `function`/`file`/`line`, under `threadKey`. Sets the class and
// group names of the exception's own error string, then appends copies of it to the key's list:
// first the throw site when the list is new, then the catch site. The first exception recorded
// under a key is cloned and kept until the record is cleared. `file` is cut to the part from its
// last backslash on; a null `file` stays null. The texts are not copied and must outlive the
// record. Takes the record's write lock; throws only when memory runs out.
//   first recording under a key  => two entries (throw site, catch site)
//   any later one                => one entry (catch site)
void recordException(ExceptionI& exception, int threadKey, const char* function, const char* file,
                     int line);

// Empties the record: every entry list and every first-exception clone. Takes the write lock.
void clearExceptionStack();

// The newest entry of the smallest thread key. On an empty record, an error string that stands
// for "nothing recorded": code ErrorEnum::UnknownError, no formats, no values and no site. Takes no
// lock: no other thread may record or clear while the reference is in use. The reference stays
// valid until the record is cleared.
const Errors::ErrorString& lastRecordedError();

}  // namespace Valmera::Exceptions
