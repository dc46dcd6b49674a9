// vlExceptionState.cpp - the process-wide state of the error subsystem.

#include "internal/vlExceptionState.h"

namespace Valmera::Errors::detail {

namespace {

// Members are built in declaration order: the registry first, the lock last.
struct ExceptionState {
  TemplateRegistry templateRegistry;
  EntryLists recordEntries;
  FirstExceptions firstExceptions;
  Thread::VlRWMutex recordLock;
};

// Built by whichever call comes first, also one made by another file's static initialiser before
// this file's would have run, and never destroyed, so that a static destructor or a thread still
// running at exit finds it whole. The first-exception clones are released by clearing the record;
// those left at exit go with the process.
ExceptionState& exceptionState() {
  static ExceptionState* const state = new ExceptionState;
  return *state;
}

}  // namespace

TemplateRegistry& templateRegistry() {
  return exceptionState().templateRegistry;
}

EntryLists& recordEntries() {
  return exceptionState().recordEntries;
}

FirstExceptions& firstExceptions() {
  return exceptionState().firstExceptions;
}

Thread::VlRWMutex& recordLock() {
  return exceptionState().recordLock;
}

}  // namespace Valmera::Errors::detail
