/*
 * Lays out a row of equal-width tab buttons over a background and keeps one of them, or none,
 * selected. A press goes through TabBar::setSelected(), which updates the buttons' icons and
 * access states, and then to the bar's onPress with the zero-based index.
 */
#include "pollora/engine/widgets/tab_bar.h"

namespace pollora::engine {

namespace {
constexpr float kIconTop = 3;
constexpr float kLabelBottom = 2;
}  // namespace

// The base is initialised before item_, so it reads the icons before the item is moved from.
TabButton::TabButton(const FontService& fonts, TabItem item, TextStyle labelStyle, float w, float h)
    : ImageButton(fonts, item.icon, item.iconDown, w, h), item_(std::move(item)) {
  setLabel(item_.label, std::move(labelStyle));
  // Measured once here; drawSelf() centres the label by this size on every draw.
  labelSize_ = fonts.measure(label(), this->labelStyle());
}

Semantics TabButton::semantics() const {
  Semantics s = ImageButton::semantics();
  s.role = Role::Tab;
  if (selected_) s.state = s.state | AccessState::Selected;
  return s;
}

Semantics TabBar::semantics() const {
  Semantics s = Group::semantics();
  s.role = Role::TabList;
  s.count = numTabs();
  return s;
}

void TabButton::setSelected(bool selected) {
  if (selected != selected_) touchSemantics();
  selected_ = selected;
  // The selected tab rests on its down icon; while pressed, drawSelf() uses overImage instead.
  defaultImage = selected ? item_.iconDown : item_.icon;
}

void TabButton::drawSelf(Renderer& r, const Affine& m, float a) const {
  const std::string& img = pressed() ? overImage : defaultImage;
  if (!img.empty()) {
    r.image(img, m * Affine::translate((width - kIconSize) / 2, kIconTop), {kIconSize, kIconSize},
            a, BlendMode::Normal);
  }
  if (!label().empty()) {
    // The label is placed from the bottom: a height of 50 and a label 12 high put its top at 36.
    const Affine lm =
        m * Affine::translate((width - labelSize_.x) / 2, height - labelSize_.y - kLabelBottom);
    r.text(label(), labelStyle(), lm, labelSize_, a);
  }
}

TabBar::TabBar(const FontService& fonts, float width, float height, std::vector<TabItem> tabs,
               TextStyle labelStyle) {
  setSize(width, height);
  background_ = &add<Rect>(width, height);
  background_->setAnchor(0, 0);
  background_->fill = Color::rgb(28, 28, 30);
  background_->name = "tab_bar_background";
  // The test avoids dividing by zero when there are no tabs.
  const float cell = tabs.empty() ? width : width / static_cast<float>(tabs.size());
  for (size_t i = 0; i < tabs.size(); ++i) {
    auto& b = add<TabButton>(fonts, std::move(tabs[i]), labelStyle, cell, height);
    b.setAnchor(0, 0);
    b.setPosition(cell * static_cast<float>(i), 0);
    // Ids count from 0 and names from 1: id 0 is "tab_1".
    b.id = static_cast<int>(i);
    b.name = "tab_" + std::to_string(i + 1);
    b.onPress = [this](ImageButton& pressed) {
      // Selection comes first, so the callback already sees the new state and nothing touches the
      // bar after it.
      setSelected(pressed.id);
      if (onPress) {
        auto fn = onPress;  // it may change scenes, or remove the bar
        fn(pressed.id);
      }
    };
    tabs_.push_back(&b);
  }
}

void TabBar::setSelected(int index) {
  // An index out of range means no selection: with three tabs, 3 becomes -1.
  if (index < -1 || index >= numTabs()) index = -1;
  selected_ = index;
  for (int i = 0; i < numTabs(); ++i) tabs_[static_cast<size_t>(i)]->setSelected(i == index);
  if (index >= 0) markShown(index);
}

// Changes only the access states, leaving selected_ and the icons alone. An index that matches no
// tab clears them all.
void TabBar::markShown(int index) {
  for (int i = 0; i < numTabs(); ++i)
    tabs_[static_cast<size_t>(i)]->setAccessState(i == index ? AccessState::Selected
                                                             : AccessState::None);
}

}  // namespace pollora::engine
