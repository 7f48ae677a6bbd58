// Windows kept as records only: nothing is shown and no event ever comes, so tests drive the
// windows with the messages they send themselves.
#include "desktop.h"

namespace win32::detail {
namespace {

class NullBackend final : public Backend {
 public:
  bool Create(Window&) override { return true; }
  void Destroy(Window&) override {}
  void Place(Window&) override {}
  void Show(Window&) override {}
  void Caption(Window&) override {}
  void Frame(Window&) override {}
  void Blit(Window&, int, int, int, int, PixelRows) override {}
  bool Layered(Window&, int, int, PixelRows) override { return true; }
  void Grab(Window*) override {}
  bool Screen(int& width, int& height) override {
    width = 1024;
    height = 768;
    return true;
  }
  bool Pump(bool) override { return false; }
};

}  // namespace

std::unique_ptr<Backend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace win32::detail
