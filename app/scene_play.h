#pragma once
#include <string>

#include "app/logic/data_files.h"
#include "app/logic/translations.h"
#include "app/ui/screen.h"
#include "pollora/engine/platform/services.h"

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

// A download's answer: a transport error, a status outside 200-299 or a body that is not an
// array of records changes nothing; otherwise the list and its file are replaced whole. The body
// is parsed and the file written on the runtime's worker, answer after answer in the order they
// came, so no frame waits for them; the list is then swapped in on the event thread, its file
// already written.
void applyDownload(AppContext& ctx, const DataFile& download,
                   engine::platform::HttpResponse response);

// Gives the stored lists' read to the worker, once: the lists then replace the seeds.
void queueStoredListsRead(AppContext& ctx);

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
