/*
 * Walks the player through the steps on one panel, whose active state doubles as the record of
 * whether the guide is open. Opening and advancing both redraw through showStep. Finishing and
 * skipping both end in close, which stores the seen mark.
 */
#include "ui/first_visit_guide.h"

#include "player/game_settings.h"
#include "ui/words.h"

void FirstVisitGuide::Show() {
  if (!panel || steps.empty()) return;
  step_ = 0;
  panel->setActive(true);
  showStep();
}

void FirstVisitGuide::ShowIfNew() {
  if (settings && !settings->values().guideSeen) Show();
}

void FirstVisitGuide::Next() {
  if (!showing()) return;
  // With four steps, step_ 3 is the last: 3 + 1 reaches 4, so the guide closes.
  if (step_ + 1 >= int(steps.size())) {
    close();
    return;
  }
  ++step_;
  showStep();
}

void FirstVisitGuide::Skip() {
  if (showing()) close();
}

void FirstVisitGuide::showStep() {
  const Step& s = steps[std::size_t(step_)];
  if (picture) picture->picture = s.picture;
  if (title) title->setText(s.title);
  if (text) text->setText(s.text);
  if (counter)
    counter->setText(words::text("guide.step", {{"step", std::to_string(step_ + 1)}, {"steps", std::to_string(steps.size())}}));
  if (nextLabel) nextLabel->setText(words::text(step_ + 1 >= int(steps.size()) ? "button.done" : "button.next"));
}

void FirstVisitGuide::close() {
  panel->setActive(false);
  // Written once, when it changes: a guide opened again from the options
  // leaves the file as it is.
  if (settings && !settings->values().guideSeen) settings->setGuideSeen(true);
}
