/*
 * Gives screens their shared layout pieces: text nodes, the box left for the body, and the title
 * band. Both boxes are worked out from the context's metrics at each call and kept nowhere. The
 * title is made by the same helper as other texts, centred on the banner's own centre point.
 */
#include "app/ui/screen.h"

#include <algorithm>

namespace pollora {

engine::Text& addText(const AppContext& ctx, engine::Group& parent, const TextSpec& layout) {
  // A weight other than Bold takes the regular font; the weight itself still goes into the style.
  const std::string& font = layout.weight == engine::FontWeight::Bold ? ctx.fontBold : ctx.font;
  auto& t = parent.add<engine::Text>(ctx.fonts, layout.text,
                                     engine::TextStyle{font, layout.size, layout.color,
                                                       engine::TextAlign::Left, 0, layout.weight});
  t.name = layout.name;
  t.setAnchor(layout.anchorX, 0.5f);
  t.setPosition(layout.at.x, layout.at.y);
  return t;
}

ContentBox Screen::content() const {
  const ScreenMetrics& m = ctx.metrics;
  // On a tall phone the tab bar stands in the band below the content area, and a list runs on
  // into that band down to it.
  const float tabBarTop = m.H - kTabBarHeight + m.oy;
  return {0, m.titleY + kTitleBandHeight / 2, m.W, tabBarTop};
}

ContentBox Screen::contentArea() const {
  ContentBox box = content();
  // With H 480, an oy of 60 puts the tab bar's top at 490, so this box ends at 480; an oy of 20
  // gives 450 for both boxes.
  box.bottom = std::min(box.bottom, ctx.metrics.H);
  return box;
}

engine::Text& Screen::addTitleBand(const TitleBand& band) {
  const float centreX = ctx.metrics.W / 2;
  const float centreY = ctx.metrics.titleY;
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
