#pragma once
#include <string>

#include "app/records.h"
#include "engine/composer.h"

namespace engine {
class Text;
class ImageButton;
}  // namespace engine

namespace pollora {

struct AppState;

// The share text of the latest TOTO draw; "" when there is no draw.
std::string totoShareText(const RecordList& totoDraws, const std::string& lang);

// Opens the platform's share sheet with the text, or says why it cannot.
void shareLatestToto(AppState& s, const std::string& message, engine::Box anchor);

// The latest results: one panel per game from element 1 of each draw list, and a share button.
class ScrHome : public engine::Scene {
 public:
  explicit ScrHome(AppState& s) : s_(s) {}
  void create(const engine::SceneParams&) override;
  void show(engine::Phase phase, const engine::SceneParams&) override;

  const std::string& shareText() const { return shareText_; }

 private:
  struct DrawTexts {
    engine::Text* drawNo = nullptr;
    engine::Text* drawDate = nullptr;
  };
  struct PrizePanelLook {
    const char* name;
    float height;
    engine::Color border;
    const char* logo;
    float logoY, labelSize, labelY, plateY, numberSize;
  };
  engine::Text& addText(engine::Group& parent, const std::string& name, float size,
                        engine::Color color, float x, float y, float anchorX = 0, bool bold = true);
  float buildTotoPanel(float top);
  engine::Group& buildPrizePanel(const PrizePanelLook& look, float top, DrawTexts& texts,
                                 engine::Text* (&prizes)[3]);
  float plateX(int i) const;
  float build4dPanel(float top);
  float buildSweepPanel(float top);
  void fill();

  AppState& s_;
  DrawTexts toto_, fourD_, sweep_;
  engine::Text* balls_[7] = {};
  engine::Text* group1_ = nullptr;
  engine::Text* shares_ = nullptr;
  engine::Text* fourDPrizes_[3] = {};
  engine::Text* sweepPrizes_[3] = {};
  engine::Text* sweepAmounts_[3] = {};
  engine::ImageButton* shareButton_ = nullptr;
  std::string shareText_;
};

}  // namespace pollora
