#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/ui/screen_builders.h"

namespace pollora {

// Opens the platform's share sheet with the text, or says why it cannot.
void shareLatestToto(AppContext& ctx, const std::string& message, engine::Box anchor);

// The latest results: one panel per game from element 1 of each draw list, and a share button.
class ScrHome : public Screen {
 public:
  using Screen::Screen;
  void create(const engine::SceneParams&) override;
  void show(engine::Phase phase, const engine::SceneParams&) override;

  const std::string& shareText() const { return shareText_; }

 private:
  float buildTotoPanel(float top);
  struct PlatesPanel {
    const char* game;  // names the panel, its logo and its texts
    engine::Color border;
    float height, logoY, labelSize, labelY, plateY, numberSize;
  };
  engine::Group& addPlatesPanel(float top, const PlatesPanel& layout, DrawLine& line,
                                std::array<PrizePlate, 3>& plates);
  float build4dPanel(float top);
  float buildSweepPanel(float top);
  void addDisclaimer(float panelsBottom);
  void fill();
  float panelWidth() const { return width() - 4; }

  DrawLine toto_, fourD_, sweep_;
  std::vector<Ball> balls_;
  engine::Text* group1_ = nullptr;
  engine::Text* shares_ = nullptr;
  engine::ImageButton* shareButton_ = nullptr;
  std::array<PrizePlate, 3> fourDPlates_, sweepPlates_;
  std::array<engine::Text*, 3> sweepAmounts_{};
  std::string shareText_;
};

}  // namespace pollora
