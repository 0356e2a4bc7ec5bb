/*
 * Gives screens their common frame: text placed by a spec, the title band and the area left for
 * content. The band is centred on diffHeight and content starts at its lower edge, so both
 * functions must keep using the same height and centre.
 */
#include "app/screen.h"

#include <algorithm>

namespace pollora {

engine::Text& addText(const AppContext& ctx, engine::Group& parent, const TextSpec& spec) {
  const std::string& font = spec.weight == engine::FontWeight::Bold ? ctx.fontBold : ctx.font;
  auto& t = parent.add<engine::Text>(
      ctx.fonts, spec.text,
      engine::TextStyle{font, spec.size, spec.color, engine::TextAlign::Left, 0, spec.weight});
  t.name = spec.name;
  t.setAnchor(spec.anchorX, 0.5f);
  t.setPosition(spec.at.x, spec.at.y);
  return t;
}

ContentBox Screen::content() const {
  const ScreenMetrics& m = ctx.metrics;
  const float tabBarTop = m.H - kTabBarHeight + m.oy;
  // The bottom is the tab bar's top, but never below H: once oy exceeds kTabBarHeight, H is the
  // limit.
  return {0, m.diffHeight + kTitleBandHeight / 2, m.W, std::min(m.H, tabBarTop)};
}

engine::Text& Screen::addTitleBand(const TitleBand& band) {
  const float centreX = ctx.metrics.W / 2;
  const float centreY = ctx.metrics.diffHeight;
  if (!band.banner.empty())
    view()
        .add<engine::Image>(band.banner, ctx.metrics.W, kTitleBandHeight)
        .setPosition(centreX, centreY);
  return addText(view(), {.name = "title",
                          .size = band.size,
                          .color = band.color,
                          .at = {centreX, centreY},
                          .anchorX = 0.5f,
                          .text = band.title});
}

}  // namespace pollora
