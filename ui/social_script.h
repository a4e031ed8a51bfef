// SocialScript: the social panel beside a machine. Children 0 to 2 of the
// panel are three social entries, child 3 the "sent" confirmation. Each entry
// keeps its message bubble as child 4 (label on its child 0), its message
// options as child 5 (with the send button) and its win bubble as child 6
// (label on its child 0). All activity is made up on the spot: nothing is
// sent or received, nothing is paid.
//
// Depends on the engine's sequences, labels and random numbers, and on the
// sound player.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"

class AudioManager;

class SocialScript : public platform::ComponentOf<SocialScript> {
 public:
  static constexpr std::size_t kMessageBubble = 4, kOptions = 5, kWinBubble = 6;
  static constexpr std::size_t kSentConfirmation = 3;

  AudioManager* audioManager = nullptr;
  std::vector<std::string> messages;  // texts of a "win" message bubble; at least one
  std::array<platform::SceneObject*, 3> social{};

  // Fills `social` with the panel's first three children.
  void onFirstEnable() override;
  // Starts the win bubbles afresh.
  void onActivate() override;

  // Sequence: maybe a message bubble on each entry. Only "win" changes the
  // bubble's text; another type shows whatever text it holds.
  platform::Sequence SocialMessage(std::string message_type);
  // Sequence: hides entry i's message bubble after 2 seconds.
  platform::Sequence SocialMessageOff(int32_t i);
  // Sequence, endless: a win bubble on a random entry every 25 to 60 seconds.
  platform::Sequence SocialWin();
  // Opens entry i's message options, closing any other.
  void MessageOptionsShow(int32_t i);
  // Closes the message options of every entry.
  void MessageOptionsHide();
  // The send button: plays "Blob" and shows the confirmation.
  void OnMessageClick();
  // Sequence: closes the options and shows the confirmation for 1.5 seconds.
  platform::Sequence MessageSent();

  // Starts SocialMessage as a sequence of the panel (the panel must be active).
  void startMessage(const std::string& message_type);

 private:
  platform::SceneObject* part(int32_t entry, std::size_t child) const;
  void play(const char* name);
  void setLabel(platform::SceneObject* bubble, const std::string& text);
};
