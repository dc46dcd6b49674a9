// vlExceptionTemplate.cpp - message templates and the template registry.
//
// The registry itself lives with the rest of the subsystem's process-wide state
// (internal/vlExceptionState.h); this file fills and reads it.

#include "vlExceptionTemplate.h"

#include <cstring>

#include "internal/vlExceptionState.h"
#include "internal/vlPlaceholder.h"
#include "internal/vlThrowSite.h"
#include "vlException.h"

namespace Valmera::Errors {

namespace {

using Exceptions::detail::kDuplicateTemplateFormatSite;
using Exceptions::detail::kDuplicateTemplateSite;
using Exceptions::detail::kLibraryFunction;
using Exceptions::detail::kTooManyTemplateVarsSite;

}  // namespace

// Counts the placeholders that isPlaceholder accepts; that count becomes the key that getString
// matches against its number of values, so "@1 of @2" is filed under 2 and "50@" under 0.
void Template::addFormat(const char* format) {
  const char* const end = format + std::strlen(format);
  int count = 0;
  for (const char* at = format; at < end; ++at)
    if (detail::isPlaceholder(at, end)) ++count;
  // Both checks throw before emplace, so a rejected format leaves the template's formats
  // unchanged.
  if (count > detail::kMaxPlaceholders)
    throw Exceptions::ExException::TooManyTemplateVars(kLibraryFunction,
                                                       kTooManyTemplateVarsSite.file,
                                                       kTooManyTemplateVarsSite.line, Value(count));
  if (formats.count(count) != 0)
    throw Exceptions::ExException::DuplicateTemplateFormat(
        kLibraryFunction, kDuplicateTemplateFormatSite.file, kDuplicateTemplateFormatSite.line);
  formats.emplace(count, format);
}

// A count with no format gives null, which getString takes as the cue for its fallback text.
const char* Template::getFormatString(int count) const {
  const auto found = formats.find(count);
  return found == formats.end() ? nullptr : found->second;
}

// A code already registered throws DuplicateTemplate and keeps the first template; otherwise a
// copy is stored under the code as an int.
void registerTemplate(const Template& templ) {
  if (isRegistered(templ.getCode()))
    throw Exceptions::ExException::DuplicateTemplate(kLibraryFunction, kDuplicateTemplateSite.file,
                                                     kDuplicateTemplateSite.line);
  detail::templateRegistry().emplace(static_cast<int32_t>(templ.getCode()), templ);
}

Template getTemplate(ErrorEnum code) {
  const detail::TemplateRegistry& registry = detail::templateRegistry();
  const auto found = registry.find(static_cast<int32_t>(code));
  // An unregistered code still yields a template with that code and no formats, so its message
  // falls back to Unregistered Error (<code>).
  return found == registry.end() ? Template(code) : found->second;
}

bool isRegistered(ErrorEnum code) {
  return detail::templateRegistry().count(static_cast<int32_t>(code)) != 0;
}

bool templatesRegistered() {
  return !detail::templateRegistry().empty();
}

}  // namespace Valmera::Errors
