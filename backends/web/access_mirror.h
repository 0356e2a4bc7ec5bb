#pragma once
#include "backends/sdl/screen_mapping.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"

namespace backends::web {

// Keeps the page's mirror of the stage's semantics (hidden elements with ARIA roles over the
// canvas) up to date, and turns what the mirror activates into touches on the nodes.
void startAccessMirror(pollora::engine::Runtime& runtime, pollora::engine::Stage& stage,
                       const sdl::ScreenMapping& mapping, int pixelWidth, int pixelHeight);
// After each frame of the page: sends the tree when it changed since the last time.
void accessMirrorFrame();

}  // namespace backends::web
