#pragma once

#include "app/logic/translations.h"
#include "app/ui/screen.h"

namespace pollora {

// The tabs of the tab bar, left to right: label key, icons, scene.
struct TabSpec {
  TextKey labelKey;
  const char* icon;
  const char* iconDown;
  const char* scene;
};
extern const TabSpec kTabs[6];

// How long the loading scene shows before the latest results open.
inline constexpr double kLoadingMs = 2500;

// A press on tab `index` (0 = leftmost): the advertisement chance, then the tab's screen.
void pressTab(AppContext& ctx, int index);

// The loading scene: builds the tab bar, fires the downloads, reads the stored files, and after
// kLoadingMs opens the latest results.
class ScenePlay : public Screen {
 public:
  using Screen::Screen;
  void create(const engine::SceneParams&) override;

 private:
  int updates_ = 0;
  engine::TaskId listReadAt_{};
};

}  // namespace pollora
