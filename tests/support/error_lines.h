// What a library call prints on standard output, with the source line numbers of its error
// lines replaced by "N": they belong to the library's source, not to the behaviour.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

template <class Call>
std::string PrintedBy(Call&& call) {
  testing::internal::CaptureStdout();
  call();
  static const std::regex line_number(":[0-9]+:\t");
  return std::regex_replace(testing::internal::GetCapturedStdout(), line_number, ":N:\t");
}
