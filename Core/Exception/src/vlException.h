// vlException.h - error strings and the exception class tree.
//
// An ErrorString holds an error's template, up to three values and the place where it arose,
// and expands to its message. Exceptions derive from ExceptionI, hold one ErrorString and are
// thrown by value and caught by reference.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "vlErrorEnum.h"
#include "vlExceptionTemplate.h"
#include "vlValue.h"

// A polymorphic base holding a reference count: 1 in a new object, copied with the object.
// Nothing in the library changes the count after construction.
class VlRefCounter {
 public:
  VlRefCounter() = default;
  VlRefCounter(const VlRefCounter&) = default;
  VlRefCounter& operator=(const VlRefCounter&) = default;
  virtual ~VlRefCounter() = default;

  int32_t getRefCount() const { return refCount; }

 private:
  int32_t refCount = 1;
};

namespace Valmera::Errors {

// The description of one error. The function, file, class-name and group-name texts are held
// as pointers and never copied or freed: they must outlive every copy (the library passes
// string literals).
class ErrorString {
 public:
  // Template code UnknownError without formats, no values, null texts, line 0, construction
  // code UnknownError.
  ErrorString();
  // As above: the template code stays UnknownError whatever `constructionCode` is; the
  // argument is only kept as the construction code.
  explicit ErrorString(ErrorEnum constructionCode);

  // The value under key 0 (then 1, 2) becomes the argument; other keys keep their values, so
  // one value set on an error string that carries three replaces the first and leaves three.
  void setVariables(Value first);
  void setVariables(Value first, Value second);
  void setVariables(Value first, Value second, Value third);

  void setTemplate(Template templ);
  // A copy of the template; its code is the error string's code.
  Template getTemplate() const;

  // The message: the template's format for the number of values, with each "@<digit>"
  // replaced by the value under key digit - 1 and any other "@" dropped. One pass: a text
  // value holding "@2" prints as it stands.
  //   "@1 failed" with Int 42 => 42 failed      "50@" => 50      "@@1" with 'x' => 'x'
  // Without a format for the number of values: the no-value format as it stands, or
  // "Unregistered Error (<code>)" when that is missing too.
  // Throws AssertionFailed when a placeholder names a value that is missing ("@0", or "@2"
  // with one value), and std::bad_alloc when memory runs out: the message is whole or not at all.
  std::string getString() const;

  const char* getFunction() const { return function; }
  const char* getFile() const { return file; }
  int32_t getLine() const { return line; }
  const char* getClassName() const { return className; }
  const char* getGroupName() const { return groupName; }
  ErrorEnum getConstructionCode() const { return constructionCode; }
  // Key 0 holds the value for "@1", key 1 for "@2", key 2 for "@3".
  const std::map<int32_t, Value>& getValues() const { return values; }

  void setFunction(const char* name) { function = name; }
  // Stored as given; the exception constructors cut a path at its last backslash themselves.
  void setFile(const char* path) { file = path; }
  void setLine(int32_t number) { line = number; }
  void setClassName(const char* name) { className = name; }
  void setGroupName(const char* name) { groupName = name; }

 private:
  Template templ;
  std::map<int32_t, Value> values;
  const char* function = nullptr;
  const char* file = nullptr;
  int32_t line = 0;
  const char* className = nullptr;
  const char* groupName = nullptr;
  ErrorEnum constructionCode = ErrorEnum::UnknownError;
};

// The value stored under `key`. Throws AssertionFailed ("unknown()",
// "Core/Exception/src/vlException", line 402, the CString value "false") when there is none.
const Value& variableAt(const std::map<int32_t, Value>& values, int32_t key);

}  // namespace Valmera::Errors

namespace Valmera::Exceptions {

// The abstract root of every exception. A constructor takes the registry's template for
// `code` (a template without formats when none is registered; one registered later does not
// reach this exception), stores `function` as given and `file` from its last backslash on,
// backslash included (a path without one whole), and sets up to three values. `function` and
// `file` must be non-null texts that outlive the exception and its copies (string literals).
// The class and group names stay null until the exception record fills them in.
class ExceptionI : public VlRefCounter {
 public:
  ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code);
  ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code, Value first);
  ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code, Value first,
             Value second);
  ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code, Value first,
             Value second, Value third);
  ~ExceptionI() override = default;

  // The class's default code.
  virtual Errors::ErrorEnum getErrorEnum() const = 0;
  // A heap copy of this exception of the same class, reference count and error string
  // (class and group names included) copied; the caller owns it.
  virtual ExceptionI* clone() const = 0;
  // The class's own name and its group's name, string literals.
  virtual const char* getClassName() const = 0;
  virtual const char* getGroupName() const = 0;

  Errors::ErrorString& getErrorString() { return errorString; }
  const Errors::ErrorString& getErrorString() const { return errorString; }

 private:
  Errors::ErrorString errorString;
};

// The three abstract group classes, one per area of the library.
namespace File {
class FileException : public ExceptionI {
 protected:
  using ExceptionI::ExceptionI;
};
}  // namespace File

namespace ExException {
class ExException : public ExceptionI {
 protected:
  using ExceptionI::ExceptionI;
};
}  // namespace ExException

class Exception : public ExceptionI {
 protected:
  using ExceptionI::ExceptionI;
};

// Leaf classes. Each fixes its default code, class name and group name; its constructors take
// the function name, the file path, the line and the values listed.

namespace File {

// Code Failed; two or three values.
class FileOpen : public FileException {
 public:
  FileOpen(const char* function, const char* file, int line, Value first, Value second);
  FileOpen(const char* function, const char* file, int line, Value first, Value second,
           Value third);
  ~FileOpen() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code Failed; no value.
class FileRead : public FileException {
 public:
  FileRead(const char* function, const char* file, int line);
  ~FileRead() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code Failed; no value.
class FileWrite : public FileException {
 public:
  FileWrite(const char* function, const char* file, int line);
  ~FileWrite() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code Failed; three values.
class DirectoryMake : public FileException {
 public:
  DirectoryMake(const char* function, const char* file, int line, Value first, Value second,
                Value third);
  ~DirectoryMake() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

}  // namespace File

namespace ExException {

// Code Duplicate; no value. A code registered twice.
class DuplicateTemplate : public ExException {
 public:
  DuplicateTemplate(const char* function, const char* file, int line);
  ~DuplicateTemplate() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code TooManyItems; one value (the placeholder count).
class TooManyTemplateVars : public ExException {
 public:
  TooManyTemplateVars(const char* function, const char* file, int line, Value first);
  ~TooManyTemplateVars() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code Duplicate; no value. A second format with the same placeholder count.
class DuplicateTemplateFormat : public ExException {
 public:
  DuplicateTemplateFormat(const char* function, const char* file, int line);
  ~DuplicateTemplateFormat() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code NotRegistered; one value (the code).
class UnregisteredErrorEnum : public ExException {
 public:
  UnregisteredErrorEnum(const char* function, const char* file, int line, Value first);
  ~UnregisteredErrorEnum() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code DefaultNeeded; one value (the code).
class ErrorEnumNeedsDefault : public ExException {
 public:
  ErrorEnumNeedsDefault(const char* function, const char* file, int line, Value first);
  ~ErrorEnumNeedsDefault() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

}  // namespace ExException

// Code AssertionFailed; one value.
class AssertionFailed : public Exception {
 public:
  AssertionFailed(const char* function, const char* file, int line, Value first);
  ~AssertionFailed() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  ExceptionI* clone() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;
};

// Code RuntimeError, with errno of the calling thread as an Int and its system text (or
// "No errno" when the system has none) as a CString; both are taken before anything else runs.
// The text is interned and stays valid for the life of the process. Abstract: it gives no
// clone, so only a class derived from it that does can be constructed.
class Errno : public Exception {
 public:
  Errno(const char* function, const char* file, int line);
  ~Errno() override = default;
  Errors::ErrorEnum getErrorEnum() const override;
  const char* getClassName() const override;
  const char* getGroupName() const override;

 private:
  Errno(const char* function, const char* file, int line, int savedErrno);
};

}  // namespace Valmera::Exceptions
