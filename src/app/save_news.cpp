// Turning the save session's notices into stderr lines and localized notices over the scene.
#include "app/save_news.h"

#include <cstdio>

#include "engine/services/ad_review_host.h"
#include "engine/store/save_session.h"
#include "game/texts/localized.h"
#include "game/texts/save_notice_texts.h"

namespace app {

void tellSaveNews(eng::SaveSession& session, eng::AdReviewHost& host, const eng::SavedStore& store) {
  if (!session.hasNotice() && (session.saving() || host.noticeUp())) return;
  const int language = sanitizedLanguage(store.getInt("Language"));
  const int font = usesJapaneseFont(language) ? 1 : 0;
  eng::StoreNotice n;
  while (session.takeNotice(n)) {
    std::fprintf(stderr, "cubetrio: %s\n", n.line.c_str());
    host.queueNotice(saveNoticeText(n.kind, language, n.pid),
                     localizedText(saveNoticeTexts(), SaveNoticeEntry::closeHint, language), font);
  }
  if (!session.saving())
    host.setBadge(localizedText(saveNoticeTexts(), SaveNoticeEntry::notSavingBadge, language), font);
}

}  // namespace app
