// The name a table row gives its test case: the row's own words, with each
// run of other characters made one '_', as a test name must be.
#pragma once

#include <string>

namespace zq::test {

inline std::string caseName(const char* words) {
  std::string name;
  for (const char* p = words; *p != '\0'; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) {
      name += *p;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

}  // namespace zq::test
