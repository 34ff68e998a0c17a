// The save's news for the player: one line on stderr each, and a notice over the scene in their language.
#pragma once

namespace eng {
class AdReviewHost;
class SaveSession;
class SavedStore;
}  // namespace eng

namespace app {

// Takes every notice the session has queued, writes its line to stderr and queues its words (in
// the stored language, with the font that holds them) on the host, which shows them one at a
// time over the scene until tapped. While the session does not save, the host shows a standing
// "not saving" badge. Cheap when there is no news: call it between frames.
void tellSaveNews(eng::SaveSession& session, eng::AdReviewHost& host, const eng::SavedStore& store);

}  // namespace app
