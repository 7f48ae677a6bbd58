// Where the run engine reads the test from. The two shells differ here: the test shell reads a
// file under the base folder, the packed shell an item of its archive.
#pragma once

#include <utility>

#include "formats/crypt_mem_ini_file.h"
#include "rtl/text.h"

namespace run {

class TestSource {
 public:
  virtual ~TestSource() = default;
  // Fills a freshly created store with the test; the load's errors propagate.
  virtual void Load(formats::TCryptMemIniFile& store) const = 0;
};

// The test file at TestPath.
class TestFileSource final : public TestSource {
 public:
  explicit TestFileSource(rtl::AnsiString testPath) : testPath_(std::move(testPath)) {}
  const rtl::AnsiString& TestPath() const { return testPath_; }
  void Load(formats::TCryptMemIniFile& store) const override;

 private:
  rtl::AnsiString testPath_;
};

}  // namespace run
