// vlDefaultTemplateRows.h - the table behind registerDefaultTemplates (library-internal).
//
// Reachable from the tests, so that the failure paths of the registration can be driven with a
// faulty table.
#pragma once

#include <array>
#include <cstddef>

#include "vlErrorEnum.h"

namespace Valmera::Errors::detail {

// One template to register: its code, the line its failure is recorded at, and formats[n], the
// format for n values (null when the code has none).
struct TemplateRow {
  ErrorEnum code;
  int line;
  std::array<const char*, 5> formats;
};

// The default templates in registration order, which is not the order of the codes.
extern const std::array<TemplateRow, 24> defaultTemplateRows;

// registerDefaultTemplates without its early return, over any table: registers `rows` in order,
// each with its formats from the most values down to none, and checks codes 0 to 23. Exposed so
// that the failure paths can be driven with a faulty table.
void registerTemplateRows(const TemplateRow* rows, std::size_t count);

}  // namespace Valmera::Errors::detail
