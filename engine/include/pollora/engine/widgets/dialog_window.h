#pragma once
#include <functional>
#include <map>
#include <string>

#include "pollora/engine/display.h"

namespace pollora::engine {

// The look of the themed window: images of a theme folder and its colours.
struct DialogTheme {
  std::string window;    // the frame, stretched to the window's size
  std::string titlebar;  // across the top of the frame
  std::string button;    // the button, and while it is held:
  std::string buttonPressed;
  std::map<int, std::string> icons;  // the theme's icons by number
  Color titleColor = Color::rgb(255, 255, 255);
  Color textColor = Color::rgb(40, 40, 40);
  Color buttonTextColor = Color::rgb(255, 255, 255);
  Color shadowColor = Color::rgb(0, 0, 0, 90);
  Color dimColor = Color::rgb(0, 0, 0, 0);  // laid over the screen beneath
  // The font families asked for: none until the window's owner chooses them.
  std::string font;
  std::string boldFont;
  float titleSize = 16, messageSize = 14, buttonSize = 15;
};

struct DialogContent {
  std::string title;
  int titleIcon = 0;  // a theme icon number; one the theme lacks shows no icon
  std::string message;
  std::string buttonLabel;
  int buttonIcon = 0;
};

// A modal window: while it is on the stage no touch reaches anything beneath it, anywhere on the
// screen. It is centred on `screen` (the visible screen in content points), `width` points wide
// before `scale`, which applies to the whole window. Releasing its button runs onButtonRelease;
// the owner closes the window. Parts are named dialog_title, dialog_message, dialog_button
// (and dialog_blocker, dialog_shadow, dialog_frame, dialog_titlebar, dialog_title_icon,
// dialog_button_icon).
class DialogWindow : public Group {
 public:
  static constexpr float kPadding = 12;
  static constexpr float kTitleBarHeight = 36;
  static constexpr float kTitleIconSize = 24;
  static constexpr float kButtonHeight = 36;
  static constexpr float kButtonIconSize = 20;

  DialogWindow(const FontService& fonts, const DialogTheme& theme, DialogContent content,
               float width, Box screen, float scale = 1);
  NodeKind kind() const override { return NodeKind::Window; }
  Semantics semantics() const override;

  std::function<void(DialogWindow&)> onButtonRelease;
  // Takes the window off the stage (safe from inside onButtonRelease).
  void close() { removeSelf(); }

  const DialogContent& content() const { return content_; }
  // The window itself, scaled about the screen's centre.
  Group& window() const { return *window_; }
  Text& title() const { return *title_; }
  Text& message() const { return *message_; }
  ImageButton& button() const { return *button_; }

 private:
  DialogContent content_;
  Group* window_ = nullptr;
  Text* title_ = nullptr;
  Text* message_ = nullptr;
  ImageButton* button_ = nullptr;
};

}  // namespace pollora::engine
