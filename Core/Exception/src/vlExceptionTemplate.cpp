// vlExceptionTemplate.cpp - the template registry and the subsystem's process-wide state.

#include "vlExceptionTemplate.h"

#include "internal/vlExceptionState.h"
#include "vlException.h"

namespace Valmera::Errors {

namespace {

// Throw sites report fixed source locations; reports and tests compare them literally.
constexpr const char* kFunction = "unknown()";
constexpr const char* kSourceFile = "Core/Exception/src/vlExceptionTemplate";
constexpr int kDuplicateTemplateLine = 34;

}  // namespace

void registerTemplate(const Template& templ) {
  if (isRegistered(templ.getCode()))
    throw Exceptions::ExException::DuplicateTemplate(kFunction, kSourceFile,
                                                     kDuplicateTemplateLine);
  detail::templateRegistry().emplace(static_cast<int32_t>(templ.getCode()), templ);
}

Template getTemplate(ErrorEnum code) {
  const detail::TemplateRegistry& registry = detail::templateRegistry();
  const auto found = registry.find(static_cast<int32_t>(code));
  return found == registry.end() ? Template(code) : found->second;
}

bool isRegistered(ErrorEnum code) {
  return detail::templateRegistry().count(static_cast<int32_t>(code)) != 0;
}

bool templatesRegistered() {
  return !detail::templateRegistry().empty();
}

}  // namespace Valmera::Errors
