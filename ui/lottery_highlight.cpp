/*
 * Places the highlight frame each tick, at the band's middle or on the card nearest to it.
 */
#include "ui/lottery_highlight.h"

#include <cmath>

#include "bonus/lottery_machine.h"

using platform::SceneObject;

SceneObject* LotteryHighlight::cardAtPointer() const {
  if (!machine) return nullptr;
  SceneObject* nearest = nullptr;
  float best = 0;
  for (SceneObject* card : machine->elements) {
    if (!card) continue;
    const float d = std::fabs(card->position().y - bandY);
    // The first card is taken whatever `best` holds; on a tie the earlier card stays.
    if (!nearest || d < best) nearest = card, best = d;
  }
  return nearest;
}

void LotteryHighlight::follow() {
  if (!highlight || !machine) return;
  platform::Vec3 at = highlight->position();
  // The band's height is the fallback, kept while the reel spins or when there are no cards; x
  // then stays as it was.
  at.y = bandY;
  if (!machine->isSpining)
    if (SceneObject* card = cardAtPointer()) {
      // The card's back (its second child) is what the player sees as the card.
      const SceneObject& back = card->childCount() > 1 ? card->child(1) : *card;
      at.x = back.position().x;
      at.y = card->position().y;
    }
  // A frame already in place is not moved again.
  if (at.x != highlight->position().x || at.y != highlight->position().y) highlight->setPosition(at);
}
