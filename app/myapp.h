#pragma once
#include <functional>
#include <string>

#include "app/records.h"
#include "engine/platform/services.h"

namespace pollora {

// The application context shared by every module.
struct MyApp {
  float ox = 0;  // band left of the content area, points
  float oy = 0;  // band above the content area, points
  std::string font = "Droid Sans";
  std::string fontBold = "Droid Sans Bold";
  engine::platform::Ads* ads = nullptr;
  std::string appID;
  std::string interstitialUnitID;
  std::string bannerUnitID;
  RecordListPtr hotnumber1 = RecordList::empty();
  RecordListPtr coldnumber1 = RecordList::empty();
  std::string loc_lang;
  std::function<void(const std::string& message)> ShowAlert;
};

}  // namespace pollora
