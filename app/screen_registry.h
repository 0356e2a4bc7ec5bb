#pragma once
#include <memory>

#include "engine/composer.h"

namespace pollora {

struct AppContext;

using SceneMaker = std::unique_ptr<engine::Scene> (*)(AppContext&);

// Each scene's own file defines its maker; the registry names it in one line.
std::unique_ptr<engine::Scene> makeScenePlay(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrHome(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrDrawhistory(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrCheckingDraw(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheck4dDraw(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheckTotoDraw(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrAnalyst1(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrFavourite(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheckFav4d(AppContext& ctx);
std::unique_ptr<engine::Scene> makeCheckFavToto(AppContext& ctx);
std::unique_ptr<engine::Scene> makeScrFreqNumbers(AppContext& ctx);

// Registers every scene and overlay of the app with the composer.
void registerScenes(AppContext& ctx);

}  // namespace pollora
