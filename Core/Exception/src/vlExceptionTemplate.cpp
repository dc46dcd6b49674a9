// vlExceptionTemplate.cpp - the template registry and the subsystem's process-wide state.

#include "vlExceptionTemplate.h"

#include "vlException.h"
#include "vlExceptionState.h"

namespace Valmera::Errors {

namespace {

// Throw sites report fixed source locations; reports and tests compare them literally.
constexpr const char* kFunction = "unknown()";
constexpr const char* kSourceFile = "Core/Exception/src/vlExceptionTemplate";
constexpr int kDuplicateTemplateLine = 34;

}  // namespace

// Defined together, in this order, so that static initialisation builds the registry first and
// the lock last, and exit destroys them in the reverse order, whatever the link order.
namespace detail {
TemplateRegistry templateRegistry;
EntryLists recordEntries;
FirstExceptions firstExceptions;
Thread::VlRWMutex recordLock;
}  // namespace detail

void registerTemplate(const Template& templ) {
  if (isRegistered(templ.getCode()))
    throw Exceptions::ExException::DuplicateTemplate(kFunction, kSourceFile,
                                                     kDuplicateTemplateLine);
  detail::templateRegistry.emplace(static_cast<int32_t>(templ.getCode()), templ);
}

Template getTemplate(ErrorEnum code) {
  const auto found = detail::templateRegistry.find(static_cast<int32_t>(code));
  return found == detail::templateRegistry.end() ? Template(code) : found->second;
}

bool isRegistered(ErrorEnum code) {
  return detail::templateRegistry.count(static_cast<int32_t>(code)) != 0;
}

bool templatesRegistered() {
  return !detail::templateRegistry.empty();
}

}  // namespace Valmera::Errors
