#pragma once
#include <string>

#include "engine/composer.h"
#include "engine/platform/services.h"

namespace pollora {

struct AppState;

// The six downloads, in the order they are fired.
struct DownloadSpec {
  const char* path;
  const char* file;
};
extern const DownloadSpec kDownloads[6];

// The tabs of the tab bar, left to right: label key, icons, scene.
struct TabSpec {
  const char* labelKey;
  const char* icon;
  const char* iconDown;
  const char* scene;
};
extern const TabSpec kTabs[6];

// Registers every scene of the app with the composer.
void registerScenes(AppState& s);

// A download's answer: a transport error, a status outside 200-299 or a body that is not an
// array of records changes nothing; otherwise the table and its file are replaced whole.
void applyDownload(AppState& s, const DownloadSpec& download,
                   const engine::platform::HttpResponse& response);

// A press on tab `index` (0 = leftmost): the advertisement chance, then the tab's screen.
void pressTab(AppState& s, int index);

// The loading scene: builds the tab bar, fires the downloads, reads the stored files, and after
// 2500 ms opens the latest results.
class ScenePlay : public engine::Scene {
 public:
  explicit ScenePlay(AppState& s) : s_(s) {}
  void create(const engine::SceneParams&) override;

 private:
  AppState& s_;
};

}  // namespace pollora
