// vlErrorValues.h - giving an error string the values of a table row, for tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "vlException.h"

// Calls the setVariables overload that takes as many values as `values` holds; no values set
// nothing. setVariables takes three at most, so a row with more is a fault of the table.
inline void setVariablesFrom(Valmera::Errors::ErrorString& error,
                             const std::vector<Valmera::Value>& values) {
  switch (values.size()) {
    case 0:
      break;
    case 1:
      error.setVariables(values[0]);
      break;
    case 2:
      error.setVariables(values[0], values[1]);
      break;
    case 3:
      error.setVariables(values[0], values[1], values[2]);
      break;
    default:
      ADD_FAILURE() << values.size() << " values: setVariables takes three at most";
  }
}
