// vlCore.h - the whole library in one include.
//
// Areas: strings, paths, numbers to text and the reader/writer lock (Utility); error codes,
// messages, exceptions, the exception record and the internal error report (Exception); file
// and folder functions and numbered file sequences (File).
#pragma once

#include "vlPath.h"
#include "vlRWMutex.h"
#include "vlString.h"
#include "vlToString.h"

#include "vlDefaultTemplates.h"
#include "vlErrorEnum.h"
#include "vlErrorLog.h"
#include "vlErrorReport.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlExceptionTemplate.h"
#include "vlValue.h"

#include "vlEnumeratedSequence.h"
#include "vlFileTools.h"
