#pragma once
#include <string>
#include <string_view>

#include "app/ui/app_context.h"
#include "pollora/engine/composer.h"
#include "pollora/engine/display.h"

namespace pollora {

// The tab bar's height: its top edge stands this far above the visible screen's bottom edge.
inline constexpr float kTabBarHeight = 50;

// The stage's layers above the screens and overlays, below the tab bar and the alert window: the
// checking screen's TOTO and 4D pads, which its check overlays hide while open.
inline constexpr std::string_view kTotoPadLayer = "red_group";
inline constexpr std::string_view kFourDPadLayer = "d3group";

namespace colors {
inline constexpr engine::Color kBlack = engine::Color::rgb(0, 0, 0);
inline constexpr engine::Color kWhite = engine::Color::rgb(255, 255, 255);
inline constexpr engine::Color kRed = engine::Color::rgb(220, 0, 0);
inline constexpr engine::Color kCream = engine::Color::rgb(255, 248, 220);
}  // namespace colors

// A text's look and place. Written with designated initialisers, in this order:
// addText(panel, {.name = "toto_shares", .size = 12, .color = colors::kRed, .at = {x, 86}}).
struct TextSpec {
  std::string name = "";  // the node's name in the tree; "" for none
  float size = 12;
  engine::Color color = colors::kBlack;
  engine::Vec2 at{0, 0};  // where the anchor point goes, in the parent's coordinates
  float anchorX = 0;      // 0: `at` is the left edge, 0.5 the centre, 1 the right edge
  engine::FontWeight weight = engine::FontWeight::Bold;
  std::string text = "";  // the first text; screens often fill it in later
};

// Where a screen lays out its body: below the title band, above the tab bar, in content points.
struct ContentBox {
  float left = 0, top = 0, width = 0, bottom = 0;
  float height() const { return bottom - top; }
};

// The band at the top of every screen: a banner image across the content width (none when
// `banner` is empty) and the title centred on it.
struct TitleBand {
  std::string banner = "";
  std::string title = "";
  float size = 16;
  engine::Color color = colors::kWhite;
};

// A text node on `parent`, in the app's fonts, vertically centred on `layout.at`.
engine::Text& addText(const AppContext& ctx, engine::Group& parent, const TextSpec& layout);

// The base of the app's screens and overlays: the context and what every screen lays out by.
// The composer discards a screen when it is left (the registry turns recycling on) and builds it
// anew at the next opening, so no hidden screen is ever kept: a screen reads the shared state in
// create or show and has nothing hidden to clean up.
class Screen : public engine::Scene {
 public:
  explicit Screen(AppContext& ctx) : ctx(ctx) {}

 protected:
  // The content box of this device: from the title band's bottom edge to the tab bar's top edge,
  // which on tall phones lies in the band below the content area.
  ContentBox content() const;
  // The same box ending at the content area's bottom edge when that is above the tab bar: for
  // what is laid out by the content area's height rather than run down to the tab bar.
  ContentBox contentArea() const;
  float width() const { return ctx.metrics.W; }

  engine::Text& addText(engine::Group& parent, const TextSpec& layout) {
    return pollora::addText(ctx, parent, layout);
  }
  // The title band on the screen's view; returns the title text (named "title").
  engine::Text& addTitleBand(const TitleBand& band);

  AppContext& ctx;
};

}  // namespace pollora
