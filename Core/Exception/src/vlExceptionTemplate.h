// vlExceptionTemplate.h - message templates and the process-wide template registry.
//
// A Template pairs an error code with up to seven message formats, one per placeholder count
// (0 to 6). The registry maps each code to one template; entries are only ever added. It is
// built on first use and never destroyed, so an application may register its templates from a
// static object's constructor, before main, and exceptions made after main still find them.
#pragma once

#include <cstdint>
#include <map>

#include "vlErrorEnum.h"

namespace Valmera::Errors {

// A placeholder is "@" followed by one decimal digit; "@1" stands for the first value.
// Format texts are held as pointers, never copied: they must outlive the template and every
// copy of it (in practice they are string literals).
class Template {
 public:
  // Code ErrorEnum::UnknownError, no formats.
  Template() = default;
  // The given code, no formats.
  explicit Template(ErrorEnum errorCode) : code(errorCode) {}

  ErrorEnum getCode() const { return code; }

  // Placeholder count => format text.
  const std::map<int32_t, const char*>& getFormats() const { return formats; }

  // Counts the placeholders of `format` and stores the pointer under that count:
  //   "[@1] '@2'" => 2     "Failed" and "" => 0     "@1 @1" => 2     "@@1" => 1
  //   "@0" => 1            "@x", "@ " and a last "@" => 0
  // Throws TooManyTemplateVars ("unknown()", "Core/Exception/src/vlException", line 39, one Int
  // value: the count) for more than six placeholders, else DuplicateTemplateFormat (same file,
  // line 44, no values) when the count has a format already. Either way the template stays as
  // it was.
  void addFormat(const char* format);

  // The format stored under `count`, or null when there is none.
  const char* getFormatString(int count) const;

 private:
  ErrorEnum code = ErrorEnum::UnknownError;
  std::map<int32_t, const char*> formats;
};

// Stores a copy of `templ` under its code. Throws DuplicateTemplate ("unknown()",
// "Core/Exception/src/vlExceptionTemplate", line 34, no values) when the code has a template
// already; the registry then keeps the first. Must not run while another thread registers or
// reads the registry: register everything before threads construct exceptions.
void registerTemplate(const Template& templ);

// A copy of the template registered for `code`, or a template with that code and no formats.
Template getTemplate(ErrorEnum code);

// True when a template is registered for `code`.
bool isRegistered(ErrorEnum code);

// True when the registry holds at least one template.
bool templatesRegistered();

}  // namespace Valmera::Errors
