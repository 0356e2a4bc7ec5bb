#pragma once
#include <string>

#include "pollora/engine/geometry.h"

namespace pollora::engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  Vec2 point;  // content points
  Vec2 start;  // where the touch began
  int id = 0;
};

enum class KeyPhase { Down, Up };

struct KeyEvent {
  std::string keyName;  // "back" for the hardware back key
  KeyPhase phase = KeyPhase::Down;
};

struct AccelerometerEvent {
  bool isShake = false;
  float x = 0, y = 0, z = 0;
};

}  // namespace pollora::engine
