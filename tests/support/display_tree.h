#pragma once
#include <string>

#include "pollora/engine/display.h"

namespace pollora::testing {

// The first node named `name` in the tree below `node`, hidden or not.
inline pollora::engine::DisplayObject* findInside(pollora::engine::DisplayObject& node,
                                                  const std::string& name) {
  if (node.name == name) return &node;
  if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
    for (auto* c : g->children())
      if (auto* hit = findInside(*c, name)) return hit;
  return nullptr;
}

}  // namespace pollora::testing
