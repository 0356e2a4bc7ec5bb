/*
 * Builds a modal message box: a dimmed blocker over the whole screen and, above it, a scaled group
 * with shadow, frame, title, message and one button. The constructor does all the layout once,
 * measuring the message first because the window's height follows from it. Afterwards only the
 * button acts, passing its release on to onButtonRelease, and semantics() reads the texts out as
 * an alert.
 */
#include "pollora/engine/widgets/dialog_window.h"

#include <algorithm>

#include "pollora/engine/widgets/touch_blocker.h"

namespace pollora::engine {

namespace {
// Gives null both for an unknown number and for an empty file name, so callers have one test for
// "no icon". The pointer refers into the theme's own map.
const std::string* iconOf(const DialogTheme& theme, int number) {
  auto it = theme.icons.find(number);
  return it == theme.icons.end() || it->second.empty() ? nullptr : &it->second;
}
}  // namespace

DialogWindow::DialogWindow(const FontService& fonts, const DialogTheme& theme,
                           DialogContent content, float width, Box screen, float scale)
    : content_(std::move(content)) {
  name = "dialog";
  auto& blocker = add<TouchBlocker>(screen.w, screen.h);
  blocker.setAnchor(0, 0);
  blocker.setPosition(screen.x, screen.y);
  blocker.fill = theme.dimColor;
  blocker.name = "dialog_blocker";

  // The window is laid out about its centre, so that scaling keeps it centred on the screen.
  window_ = &add<Group>();
  window_->name = "dialog_window";
  window_->setPosition(screen.x + screen.w / 2, screen.y + screen.h / 2);
  // Only the window is scaled; the blocker is its sibling and keeps the full screen size.
  window_->xScale = window_->yScale = scale;

  // At least 1, so a width smaller than the two paddings never gives a zero or negative text
  // width.
  const float inner = std::max(1.0f, width - 2 * kPadding);
  TextStyle messageStyle{theme.font, theme.messageSize, theme.textColor, TextAlign::Center, inner};
  // The same style is used for message_ below, so the height reserved here fits the text shown.
  const Vec2 messageSize = fonts.measure(content_.message, messageStyle);
  const float height =
      kTitleBarHeight + kPadding + messageSize.y + kPadding + kButtonHeight + kPadding;
  // Children are placed from the group's centre: a width of 300 gives a left edge of -150.
  const float left = -width / 2, top = -height / 2;

  auto& shadow = window_->add<Rect>(width, height, 10);
  shadow.setAnchor(0, 0);
  shadow.setPosition(left + 4, top + 5);
  shadow.fill = theme.shadowColor;
  shadow.name = "dialog_shadow";

  auto& frame = window_->add<Image>(theme.window, width, height);
  frame.setAnchor(0, 0);
  frame.setPosition(left, top);
  frame.name = "dialog_frame";

  auto& bar = window_->add<Image>(theme.titlebar, width, kTitleBarHeight);
  bar.setAnchor(0, 0);
  bar.setPosition(left, top);
  bar.name = "dialog_titlebar";

  float titleX = left + kPadding;
  if (const std::string* icon = iconOf(theme, content_.titleIcon)) {
    auto& img = window_->add<Image>(*icon, kTitleIconSize, kTitleIconSize);
    img.setAnchor(0, 0.5f);
    img.setPosition(titleX, top + kTitleBarHeight / 2);
    img.name = "dialog_title_icon";
    titleX += kTitleIconSize + 6;
  }
  title_ = &window_->add<Text>(fonts, content_.title,
                               TextStyle{theme.boldFont, theme.titleSize, theme.titleColor,
                                         TextAlign::Left, 0, FontWeight::Bold});
  title_->setAnchor(0, 0.5f);
  title_->setPosition(titleX, top + kTitleBarHeight / 2);
  title_->name = "dialog_title";

  message_ = &window_->add<Text>(fonts, content_.message, messageStyle);
  message_->setAnchor(0.5f, 0);
  message_->setPosition(0, top + kTitleBarHeight + kPadding);
  message_->name = "dialog_message";

  TextStyle captionStyle{
      theme.boldFont,  theme.buttonSize, theme.buttonTextColor, TextAlign::Left, 0,
      FontWeight::Bold};
  const float captionWidth = fonts.measure(content_.buttonLabel, captionStyle).x;
  const std::string* buttonIcon = iconOf(theme, content_.buttonIcon);
  const float wanted = captionWidth + (buttonIcon ? kButtonIconSize + 6 : 0) + 40;
  // The inner width wins over the minimum of 100: a wanted width of 70 becomes 100, but only 80 if
  // inner is 80.
  const float buttonWidth = std::min(inner, std::max(100.0f, wanted));
  const float buttonY = top + height - kPadding - kButtonHeight / 2;
  button_ = &window_->add<ImageButton>(fonts, theme.button, theme.buttonPressed, buttonWidth,
                                       kButtonHeight);
  button_->setPosition(0, buttonY);
  button_->setLabel(content_.buttonLabel, captionStyle);
  button_->name = "dialog_button";
  button_->onRelease = [this](ImageButton&) {
    if (!onButtonRelease) return;
    // The copy keeps the callable alive while it runs, even if the call destroys this window and
    // its onButtonRelease.
    auto fn = onButtonRelease;  // the owner closes the window from it
    fn(*this);
  };
  if (buttonIcon) {
    // Left of the centred caption; it takes no touches, so the button beneath it does.
    auto& img = window_->add<Image>(*buttonIcon, kButtonIconSize, kButtonIconSize);
    img.setAnchor(1, 0.5f);
    // The icon's right edge sits 6 left of the caption, at -36 for a caption 60 wide. The other
    // bound keeps its left edge at least 4 inside the button when the caption is long.
    img.setPosition(std::max(-buttonWidth / 2 + kButtonIconSize + 4, -captionWidth / 2 - 6),
                    buttonY);
    img.name = "dialog_button_icon";
  }
}

Semantics DialogWindow::semantics() const {
  Semantics s = Group::semantics();
  s.role = Role::Alert;
  // A label already set wins. Otherwise title "Error" and message "No network" read "Error. No
  // network"; if either is empty, the other stands without a separator.
  if (s.label.empty())
    s.label = content_.title.empty() || content_.message.empty()
                  ? content_.title + content_.message
                  : content_.title + ". " + content_.message;
  return s;
}

}  // namespace pollora::engine
