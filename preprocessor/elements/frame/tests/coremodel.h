// coremodel: the analysis core's reading of a data file that Vek wrote, for the tests that send
// a model through the core.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/readmodel.h"

// Parses the data file's text and reads it into model; a failure names the core's message code
// and text and shows the file.
inline ::testing::AssertionResult ReadCoreModel(const std::string& text, kcore::Model& model) {
  kcore::DataFile df;
  if (!df.parse(text)) return ::testing::AssertionFailure() << "the data file does not parse\n" << text;
  try {
    kcore::read_model(df, model);
  } catch (const kcore::CoreError& e) {
    return ::testing::AssertionFailure() << e.code << " " << e.english << "\n" << text;
  }
  return ::testing::AssertionSuccess();
}
