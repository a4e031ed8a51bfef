// SocialScript: the social panel beside the machines. Each entry object has
// its message options panel as child 5.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"

class SocialScript : public platform::ComponentOf<SocialScript> {
 public:
  std::vector<platform::SceneObject*> entries;  // the three social entries

  // Closes the message options of every entry.
  void MessageOptionsHide() {
    for (platform::SceneObject* e : entries)
      if (e && e->childCount() > 5) e->child(5).setActive(false);
  }
};
