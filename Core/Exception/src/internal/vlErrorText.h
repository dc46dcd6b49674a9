// vlErrorText.h - the system's error texts, kept for the life of the process (library-internal).
#pragma once

namespace Valmera::Errors::detail {

// The system's text for `errorNumber`, or "No errno" when it has none. Thread-safe: the text is
// taken with strerror_r and kept once per distinct text in a store that is never freed, so the
// pointer can be held in a C-string value for as long as the process runs.
const char* systemErrorText(int errorNumber);

}  // namespace Valmera::Errors::detail
