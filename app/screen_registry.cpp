#include "app/screen_registry.h"

#include "app/ui/app_context.h"

namespace pollora {

void registerScenes(AppContext& ctx) {
  engine::Composer& composer = *ctx.composer;
  // Left screens are discarded and built anew from the shared state.
  composer.recycleOnSceneChange = true;
  auto add = [&](const char* name, SceneMaker make) {
    composer.registerScene(name, [&ctx, make] { return make(ctx); });
  };

  // One line a scene, each under its own comment, so that lines added at once merge cleanly.
  // The loading scene.
  add("scene_play", makeScenePlay);
  // Tab 1: the latest results.
  add("scr_home", makeScrHome);
  // Tab 2: the result history.
  add("scr_drawhistory", makeScrDrawhistory);
  // Tab 3: the checking screen.
  add("scr_checking_draw", makeScrCheckingDraw);
  // The 4D check overlay.
  add("check_4d_draw", makeCheck4dDraw);
  // The TOTO check overlay.
  add("check_toto_draw", makeCheckTotoDraw);
  // Tab 4: the TOTO analysis.
  add("scr_analyst1", makeScrAnalyst1);
  // Tab 5: the favourites.
  add("scr_favourite", makeScrFavourite);
  // The favourite 4D check overlay.
  add("check_fav_4d", makeCheckFav4d);
  // The favourite TOTO check overlay.
  add("check_fav_toto", makeCheckFavToto);
  // Tab 6: the hot and cold numbers.
  add("scr_freq_numbers", makeScrFreqNumbers);
}

}  // namespace pollora
