// Layout of the monetization objects in the language scene and the main menu.
#include <string>

#include "engine/scene/engine.h"
#include "engine/services/ad_review_host.h"
#include "game/monetization/cross_promo.h"
#include "game/monetization/monetization.h"
#include "game/monetization/oam.h"
#include "game/monetization/pulse_more_games.h"
#include "game/monetization/review_handler.h"
#include "game/startup/own_text_label.h"
#include "game/texts/own_texts.h"

namespace {

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kMoreGames{0.95f, 0.55f, 0.15f, 1};
constexpr eng::Color kPromo{0.45f, 0.35f, 0.85f, 1};
constexpr eng::Color kPanel{0.12f, 0.14f, 0.22f, 1};
constexpr eng::Color kInstall{0.16f, 0.68f, 0.46f, 1};  // the palette's primary
constexpr eng::Color kLater{0.24f, 0.52f, 0.92f, 1};    // and its secondary

eng::SceneObject& quad(eng::SceneObject& o, eng::Vec2 size, eng::Color tint, int order) {
  o.visual.kind = eng::VisualKind::Quad;
  o.visual.size = size;
  o.visual.tint = tint;
  o.visual.cornerRadius = 0.12f;
  o.visual.order = order;
  return o;
}

// A button's caption: a child label, so it moves and scales with its button; it takes the
// player's language at scene start and shrinks when the words hold more than `fits` letters.
eng::SceneObject& caption(eng::Engine& e, eng::SceneObject& button, std::string text, float scale, int entry,
                          float fits, std::string name = {}, int lines = 1) {
  if (name.empty()) name = button.name() + "Text";
  auto& l = e.create(name, &button).at(0, 0, 0.01f).scaled(-scale, scale, 1);
  l.label = eng::TextLabel{std::move(text)};
  l.label->color = kWhite;
  auto& c = l.add<OwnTextLabel>();
  c.entry = entry;
  c.scale = scale;
  c.fits = fits;
  c.lines = lines;
  return l;
}

}  // namespace

void useAdReviewHost(eng::AdReviewHost* host) {
  OAM::useSdk(host ? &host->ads() : nullptr);
  ReviewHandler::useService(host ? &host->review() : nullptr);
}

void placeAdsManager(eng::Engine& e) {
  if (e.find("AdsManager")) return;
  e.create("AdsManager").add<OAM>();
}

void placeMainMenuPromotions(eng::Engine& e) {
  //        object                  position (x is screen-left)   scale           behaviours
  // The corner buttons stand 1.3 units (a finger on a 390-px-high landscape phone) tall.
  auto& more = e.create("MoreGamesButton").at(-6.0f, -4.4f, -7).scaled(1.95f, 1.95f, 0).box({1.5f, 0.7f, 1});
  quad(more, {1.5f, 0.7f}, kMoreGames, 1).add<PulseMoreGames>();
  caption(e, more, "More games", 0.2f, OwnTextEntry::moreGames, 12, {}, 2);

  auto& panel = e.create("CrossPromoBackground").at(0, 0, 30).box({3.6f, 2.6f, 0.02f});
  quad(panel, {3.6f, 2.6f}, kPanel, 2);
  caption(e, panel, "Our new puzzle is out!", 0.16f, OwnTextEntry::newPuzzleTitle, 34, "CrossPromoTitle")
      .at(0, 0.75f, 0.05f);
  auto& install = e.create("InstallButton", &panel).at(-0.8f, -0.6f, 0.05f).box({1.3f, 0.45f, 0.05f});
  quad(install, {1.3f, 0.45f}, kInstall, 3).add<CrossPromo>();
  caption(e, install, "Install", 0.14f, OwnTextEntry::install, 14);
  auto& later = e.create("MaybeLaterButton", &panel).at(0.8f, -0.6f, 0.05f).box({1.3f, 0.45f, 0.05f});
  quad(later, {1.3f, 0.45f}, kLater, 3).add<CrossPromo>();
  caption(e, later, "Maybe later", 0.14f, OwnTextEntry::maybeLater, 14);

  auto& open = e.create("CrossPromoButton").at(6.0f, -4.4f, -7).scaled(1.6f, 1.6f, 1).box({1.9f, 0.82f, 1});
  quad(open, {1.9f, 0.82f}, kPromo, 1).add<ShowCrossPromo>().panel = &panel;
  // Two lines at a larger size read better on a phone than one long small line.
  caption(e, open, "Try our new puzzle", 0.22f, OwnTextEntry::tryNewPuzzle, 13, {}, 2);

  e.create("ReviewHandler").add<ReviewHandler>();
}
