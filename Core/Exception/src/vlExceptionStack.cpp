// vlExceptionStack.cpp - recording caught exceptions per thread key and reading the record.

#include "vlExceptionStack.h"

#include <iterator>
#include <memory>
#include <utility>

#include "internal/vlExceptionState.h"
#include "internal/vlThrowSite.h"
#include "vlRWMutex.h"

namespace Valmera::Exceptions {

namespace {

using Errors::ErrorString;
using Errors::detail::EntryList;
using Errors::detail::EntryLists;
using Errors::detail::FirstExceptions;

}  // namespace

void recordException(ExceptionI& exception, int threadKey, const char* function, const char* file,
                     int line) {
  Thread::VlRWMutexWriteLocker locker(&Errors::detail::recordLock());
  EntryLists& lists = Errors::detail::recordEntries();
  FirstExceptions& firsts = Errors::detail::firstExceptions();

  ErrorString& thrown = exception.getErrorString();
  thrown.setClassName(exception.getClassName());
  thrown.setGroupName(exception.getGroupName());

  ErrorString entry(thrown);
  auto list = lists.find(threadKey);
  if (list == lists.end()) {
    // A new key's list gets its throw-site entry before it joins the record, so running out of
    // memory on the way leaves no empty list for the report or lastRecordedError to meet.
    EntryList fresh;
    fresh.emplace(0, entry);
    list = lists.emplace(threadKey, std::move(fresh)).first;
  }
  EntryList& entries = list->second;

  entry.setFunction(function);
  entry.setFile(detail::siteFile(file));
  entry.setLine(line);
  entries.emplace(static_cast<int32_t>(entries.size()), entry);

  if (firsts.find(threadKey) == firsts.end()) {
    std::unique_ptr<ExceptionI> first(exception.clone());
    firsts.emplace(threadKey, std::move(first));
  }
}

void clearExceptionStack() {
  Thread::VlRWMutexWriteLocker locker(&Errors::detail::recordLock());
  Errors::detail::recordEntries().clear();
  Errors::detail::firstExceptions().clear();
}

const Errors::ErrorString& lastRecordedError() {
  // Built on first use and never destroyed, so a static destructor may still ask.
  static const ErrorString* const nothingRecorded =
      new ErrorString(Errors::ErrorEnum::UnknownError);
  const EntryLists& lists = Errors::detail::recordEntries();
  if (lists.empty()) return *nothingRecorded;
  return std::prev(lists.begin()->second.end())->second;
}

}  // namespace Valmera::Exceptions
