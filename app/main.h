#pragma once
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/config.h"

namespace pollora {

struct AppContext;

// The language code for a locale text: "zh-Hans" for simplified Chinese markers, "zh-Hant" for
// traditional ones and the bare language "zh", "en" for everything else.
std::string languageFor(std::string_view locale);

// The screen metrics of a content area on a screen of the given pixels.
ScreenMetrics screenMetrics(ContentArea area, int pixelWidth, int pixelHeight);

// The start-up steps, in order; ends by opening the loading scene.
void startup(AppContext& s);

}  // namespace pollora
