// vlErrorEnum.h - the library's error codes.
//
// Every error carries one of these codes; the default templates give each a
// message (see vlDefaultTemplates.h). Applications may use codes of their own above 23.
#pragma once

#include <cstdint>

namespace Valmera::Errors {

enum class ErrorEnum : int32_t {
  OK = 0,
  UnknownError = 1,
  OutOfRange = 2,
  WrongType = 3,
  Failed = 4,
  AllocationFailed = 5,
  Overflow = 6,
  Underflow = 7,
  Undefined = 8,
  NullPointer = 9,
  TooManyItems = 10,
  Duplicate = 11,
  NotRegistered = 12,
  DefaultNeeded = 13,
  NotSupported = 14,
  MissingItem = 15,
  UnknownItem = 16,
  BadValue = 17,
  TooBig = 18,
  TooSmall = 19,
  Busy = 20,
  Locked = 21,
  AssertionFailed = 22,
  RuntimeError = 23,
};

}  // namespace Valmera::Errors
