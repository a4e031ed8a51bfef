#include "ui/scene_script.h"

#include "machine/machine_script.h"

void SceneScript::OpenScene(int32_t scene_number) {
  platform::SceneObject& nav = object();
  if (scene_number == last_scene_number) return;
  nav.child(std::size_t(scene_number)).setActive(true);
  nav.child(std::size_t(last_scene_number)).setActive(false);
  if (last_scene_number <= 3) last_menu_or_machine_index = last_scene_number;
  last_scene_number = scene_number;
}

void SceneScript::BackToLastScene() {
  if (last_scene_number != last_menu_or_machine_index) OpenScene(last_menu_or_machine_index);
}

void SceneScript::zmienPoziomWybranejMaszyny(int32_t poziom) {
  platform::SceneObject& screen = object().child(std::size_t(last_scene_number));
  for (std::size_t i = 0; i < screen.childCount(); ++i)
    if (auto* ms = screen.child(i).getComponent<MachineScript>()) {
      ms->ustawPoziomMaszyny(poziom);
      return;
    }
}
