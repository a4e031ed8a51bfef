/*
 * Hands finished log lines to whichever sink is set, stream or file.
 */
#include "app/game/game_log.h"

#include "platform/file_writer.h"
#include "player/player_script.h"

void GameLog::writeLines(std::string text) {
  // Flushing each call keeps lines from waiting in the stream's buffer.
  if (out_) *out_ << text << std::flush;
  if (!file_) return;
  if (wallet_)
    wallet_->AppendAfterSave(*file_, std::move(text));
  else
    file_->append(text);
}
