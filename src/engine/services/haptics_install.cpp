// The stand-ins for a vibrator and for a platform's install offer.
#include <algorithm>

#include "engine/services/app_install.h"
#include "engine/services/haptics.h"

namespace eng {

void RecordingHaptics::vibrate(int milliseconds) {
  if (milliseconds <= 0 || milliseconds > kMaxMs) return;
  ++count_;
  lastMs_ = milliseconds;
  totalMs_ += milliseconds;
}

void StandInAppInstall::prompt() {
  if (offered_) ++prompts_;
}

}  // namespace eng
