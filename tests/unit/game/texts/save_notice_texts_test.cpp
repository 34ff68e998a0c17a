// The save notices' words: every kind in every language, two lines, the process id put in.
#include "game/texts/save_notice_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "game/texts/localized.h"

namespace {

using eng::StoreNoticeKind;

TEST(SaveNoticeTexts, EveryNoticeSpeaksEveryLanguageAndNamesTheProcess) {
  using K = StoreNoticeKind;
  for (K kind : {K::SaveFailed, K::Restored, K::OlderSetAside, K::StartedFresh, K::BackupSetAside,
                 K::Unreadable, K::InUse, K::StorageBlocked}) {
    for (int l = 0; l < kLanguageCount; ++l) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " in " + std::to_string(l));
      const std::string text = saveNoticeText(kind, l, 4321);
      EXPECT_FALSE(text.empty());
      EXPECT_NE(text.find('\n'), std::string::npos) << "two lines: what happened, what it means";
      EXPECT_EQ(text.find("{pid}"), std::string::npos);
      if (kind == K::InUse) {
        EXPECT_NE(text.find("4321"), std::string::npos);
      }
      if (l > 0) {
        EXPECT_NE(text, saveNoticeText(kind, 0, 4321)) << "not left in English";
      }
    }
  }
  EXPECT_EQ(saveNoticeText(K::None, 0, 0), "");
  EXPECT_EQ(saveNoticeText(K::InUse, 0, 0).find("process"), std::string::npos) << "no id, no number";
}

}  // namespace
