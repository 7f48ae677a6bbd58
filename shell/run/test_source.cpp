#include "run/test_source.h"

namespace run {

void TestFileSource::Load(formats::TCryptMemIniFile& store) const { store.LoadFromFile(testPath_); }

}  // namespace run
