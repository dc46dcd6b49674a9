// vlDefaultTemplates.h - the message templates of the library's 24 error codes.
//
// An application calls registerDefaultTemplates once, before it constructs its first exception
// and before it registers templates of its own; exceptions made earlier carry no formats.
#pragma once

#include "vlErrorEnum.h"

namespace Valmera::Errors {

// Registers one template for each code from 0 to 23 and then checks that every one of them has a
// no-value format. Does nothing at all when any template is registered already, so a second call,
// or a call after the application registered a template of its own, returns at once.
// Throws:
//   - an ExceptionI raised while building or registering a template, after recording it under
//     thread key 0 at "unknown()", "Core/Exception/src/vlException" and the template's own line;
//     templates registered before it stay registered, later ones are not registered;
//   - UnregisteredErrorEnum (line 387) for the first code without a template, or
//     ErrorEnumNeedsDefault (line 383) for the first whose template lacks a no-value format,
//     each carrying the code as an int value;
//   - std::bad_alloc when memory runs out, unrecorded.
void registerDefaultTemplates();

}  // namespace Valmera::Errors
