#pragma once
#include <memory>

#include "pollora/engine/composer.h"

namespace pollora {

struct AppContext;

// The makers of the screens and overlays, each defined in the file of its scene; the registry
// in start-up names them.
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

}  // namespace pollora
