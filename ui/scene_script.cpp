// SceneScript: switching screens on the navigation object.
#include "ui/scene_script.h"

#include <algorithm>
#include <string>

#include "audio/audio_manager.h"
#include "effects/pop_up_script.h"
#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/player_script.h"

using platform::SceneObject;

MachineScript* SceneScript::machineOn(int32_t screen) const {
  SceneObject& nav = object();
  if (screen < 0 || std::size_t(screen) >= nav.childCount()) return nullptr;
  SceneObject& s = nav.child(std::size_t(screen));
  return s.childCount() > 0 ? s.child(0).getComponent<MachineScript>() : nullptr;
}

void SceneScript::setBackInteractable(bool on) {
  if (backToMenu) backToMenu->interactable = on;
}

void SceneScript::OpenScene(int32_t scene_number) {
  // The first step of the switch runs inside this call; a switch that needs
  // no wait is complete before the wallet is refreshed below.
  object().startSequence(OpenSceneDelay(scene_number));
  if (playerScript) playerScript->CashUpdate();
  if (audiomanager) audiomanager->Play("Blob");
  for (SceneObject* w : level_windows)
    if (w) w->setActive(false);
  if (ManadzerIkon) ManadzerIkon->setActive(true);
}

platform::Sequence SceneScript::OpenSceneDelay(int32_t scene_number) {
  const int32_t from = last_scene_number;
  // Each machine screen carries its own home button: lock the one on the
  // screen the player is leaving.
  if (MachineScript* m = machineOn(from); m && m->backToMenu) backToMenu = m->backToMenu;
  setBackInteractable(false);

  if (scene_number == from) {
    // Opening the screen already shown goes back, except on the menu and on
    // the pop-up screen, which simply stay.
    if (scene_number != 0 && scene_number != options_screen) BackToLastScene();
    setBackInteractable(true);
    co_return;
  }

  if (scene_number == 0 && machineOn(from) && playerScript) {
    // The machine clears the flag at its first idle fixed tick, after it has
    // switched its win lights off; only then may its screen go.
    PlayerScript* ps = playerScript;
    ps->turnOff = true;
    co_await platform::WaitUntil([ps] { return !ps->turnOff; });
  }

  if (scene_number == options_screen && popup) object().startSequence(popup->UIPopUp());

  SceneObject& nav = object();
  nav.child(std::size_t(scene_number)).setActive(true);
  nav.child(std::size_t(last_scene_number)).setActive(false);
  if (scene_number == shop_screen) shopOpener_ = last_scene_number;
  if (std::find(menu_and_machines_indexs.begin(), menu_and_machines_indexs.end(), last_scene_number) !=
      menu_and_machines_indexs.end())
    last_menu_or_machine_index = last_scene_number;
  last_scene_number = scene_number;
  setBackInteractable(true);
  if (playerScript) playerScript->CashUpdate();
  co_await platform::NextFrame();
}

void SceneScript::BackToLastScene() {
  const int32_t to =
      last_scene_number == shop_screen && shopOpener_ >= 0 ? shopOpener_ : last_menu_or_machine_index;
  if (last_scene_number != to) object().startSequence(OpenSceneDelay(to));
  if (audiomanager) audiomanager->Play("Blob");
}

void SceneScript::zmienPoziomWybranejMaszyny(int32_t poziom) {
  scene().app().note(std::to_string(last_scene_number));
  if (MachineScript* m = machineOn(last_scene_number)) m->ustawPoziomMaszyny(poziom);
}
