// vlTextStream.h - the string streams the library builds its own texts in (library-internal).
//
// Two rules hold for every text the library makes in a stream of its own, by construction:
// - it reads the same under any global locale (no digit grouping, a decimal point), since logs,
//   file names and command lines are read back by programs;
// - it is whole, or the call ends in std::bad_alloc: a stream would otherwise keep a failed
//   allocation to itself as its bad bit and drop the rest of the text.
// Streams that a caller passes in keep the caller's settings.
#pragma once

#include <ios>
#include <locale>
#include <new>
#include <sstream>
#include <string>

namespace Valmera::String::detail {

// Whether `locale` uses the classic locale's own `Facet`.
template <typename Facet>
bool hasClassicFacet(const std::locale& locale) {
  static const Facet* const classic = &std::use_facet<Facet>(std::locale::classic());
  return &std::use_facet<Facet>(locale) == classic;
}

// Gives `stream` the classic locale and makes its bad bit throw. Returns `stream`.
template <typename Stream>
Stream& asTextStream(Stream& stream) {
  // A new stream has the global locale, which is mostly the classic one already: imbuing costs
  // more than a short text does, so it is done only when a facet that reads or writes the text
  // differs. The facets are compared by address: comparing locales builds their names, which
  // allocates for a composite locale (and std::locale::operator== is noexcept on libstdc++, so a
  // failed allocation there ends the process).
  const std::locale locale = stream.getloc();
  if (!hasClassicFacet<std::ctype<char>>(locale) || !hasClassicFacet<std::numpunct<char>>(locale) ||
      !hasClassicFacet<std::num_put<char>>(locale))
    stream.imbue(std::locale::classic());
  stream.exceptions(std::ios_base::badbit);
  return stream;
}

// Calls `write` with a fresh output string stream made by asTextStream and returns the stream's
// text. A stream that writes to memory fails only when memory runs out: libstdc++ passes the
// allocator's std::bad_alloc on, libc++ reports it as std::ios_base::failure, which becomes a
// std::bad_alloc here, so that callers meet one exception on both.
template <typename Write>
std::string textOf(Write&& write) {
  std::ostringstream stream(std::ios_base::out);
  asTextStream(stream);
  try {
    write(stream);
  } catch (const std::ios_base::failure&) {
    if (stream.bad()) throw std::bad_alloc();
    throw;
  }
  return stream.str();
}

}  // namespace Valmera::String::detail
