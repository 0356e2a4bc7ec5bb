#pragma once
#include <functional>
#include <string>
#include <vector>

#include "pollora/engine/display.h"

namespace pollora::engine {

struct TabItem {
  std::string label;
  std::string icon;      // shown while the tab is not selected
  std::string iconDown;  // shown while it is pressed or selected
};

// One tab: a button whose image is its icon (32 x 32, at the top of the cell) and whose label
// stands beneath it. Its defaultImage is always the icon on screen, so a dump of the tree shows
// which tab is selected.
class TabButton : public ImageButton {
 public:
  static constexpr float kIconSize = 32;

  TabButton(const FontService& fonts, TabItem item, TextStyle labelStyle, float w, float h);
  const TabItem& item() const { return item_; }
  Semantics semantics() const override;
  bool selected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  void drawSelf(Renderer& r, const Affine& m, float a) const override;

 private:
  TabItem item_;
  Vec2 labelSize_;
  bool selected_ = false;
};

// The bar of tabs across the bottom of the screen. Tabs act when a touch begins on them: the
// pressed tab becomes the selected one, then onPress(index) runs. Indices count from 0; no tab
// is selected when the bar is built.
class TabBar : public Group {
 public:
  TabBar(const FontService& fonts, float width, float height, std::vector<TabItem> tabs,
         TextStyle labelStyle);
  NodeKind kind() const override { return NodeKind::TabBar; }
  Semantics semantics() const override;

  std::function<void(int index)> onPress;

  // -1 selects none.
  void setSelected(int index);
  // Tells a screen reader which tab's screen shows, where the bar shows no tab selected.
  void markShown(int index);
  int selected() const { return selected_; }
  int numTabs() const { return static_cast<int>(tabs_.size()); }
  TabButton& tab(int index) const { return *tabs_.at(static_cast<size_t>(index)); }
  // The dark bar behind the tabs.
  Rect& backgroundRect() const { return *background_; }

  Box localBox() const override { return DisplayObject::localBox(); }

 private:
  std::vector<TabButton*> tabs_;
  Rect* background_ = nullptr;
  int selected_ = -1;
};

}  // namespace pollora::engine
