#include "platform/ad_service.h"

namespace platform {

void AdService::initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  initializedAt_ = now_();
  readyAt_.clear();
}

bool AdService::isReady(const std::string& placement) const {
  if (!initialized_ || placement.empty() || showing()) return false;
  double t = now_();
  if (t < initializedAt_ + settings_.firstLoadSeconds) return false;
  auto it = readyAt_.find(placement);
  return it == readyAt_.end() || t >= it->second;
}

std::optional<AdContent> AdService::content(const std::string& placement) const {
  if (!isReady(placement)) return std::nullopt;
  return AdContent{AdContent::Kind::ShowAdvert, placement};
}

void AdService::show(const AdContent& content, std::function<void(AdEnd)> onEnd) {
  // A card whose time ran out before this frame's update still ends first,
  // so its handler is not lost to the next card's.
  update();
  if (content.kind != AdContent::Kind::ShowAdvert || !isReady(content.placement)) return;
  onEnd_ = std::move(onEnd);
  showingPlacement_ = content.placement;
  shownAt_ = now_();
  cardUp_ = true;
  ++shownCount_;
  readyAt_[content.placement] = shownAt_ + settings_.reloadSeconds;
}

bool AdService::showing() const { return cardUp_ && now_() < shownAt_ + settings_.cardSeconds; }

double AdService::secondsLeft() const {
  if (!showing()) return 0;
  return shownAt_ + settings_.cardSeconds - now_();
}

bool AdService::closable() const { return showing() && now_() >= shownAt_ + settings_.closableAfter; }

const AdCard* AdService::card() const {
  if (!showing() || settings_.cards.empty()) return nullptr;
  return &settings_.cards[std::size_t(shownCount_ - 1) % settings_.cards.size()];
}

const std::string& AdService::caption() const {
  static const std::string none;
  return showing() && showingPlacement_ == settings_.rewardedPlacement ? settings_.rewardedCaption : none;
}

void AdService::close() {
  // A card whose time ran out in this frame was watched, whatever the click.
  endIfOver();
  if (closable()) end(AdEnd::Closed);
}

void AdService::endIfOver() {
  if (cardUp_ && now_() >= shownAt_ + settings_.cardSeconds) end(AdEnd::Watched);
}

void AdService::end(AdEnd how) {
  cardUp_ = false;
  // Taken first: the handler may show the next advert.
  std::function<void(AdEnd)> handler = std::move(onEnd_);
  onEnd_ = nullptr;
  if (handler) handler(how);
}

}  // namespace platform
