// vlExceptionState.h - the process-wide state of the error subsystem (library-internal).
//
// The template registry, the record's two maps and the lock that guards the maps live in one
// object, built on first use with its members in that order and never destroyed. So they can be
// used from another file's static initialiser, from a static destructor and from threads that
// outlive main, whatever the link order. The registry is filled before threads start and read
// without a lock; the two record maps are guarded by recordLock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "vlException.h"
#include "vlExceptionTemplate.h"
#include "vlRWMutex.h"

namespace Valmera::Errors::detail {

// Error code => the registered template.
using TemplateRegistry = std::map<int32_t, Template>;
// Entry number (0, 1, 2, ... in recording order) => the recorded error string.
using EntryList = std::map<int32_t, ErrorString>;
// Thread key => its entries; a key's list is never empty.
using EntryLists = std::map<int32_t, EntryList>;
// Thread key => the clone of the first exception recorded under it, owned by the record.
using FirstExceptions = std::map<int32_t, std::unique_ptr<Exceptions::ExceptionI>>;

TemplateRegistry& templateRegistry();
EntryLists& recordEntries();
FirstExceptions& firstExceptions();
Thread::VlRWMutex& recordLock();

}  // namespace Valmera::Errors::detail
