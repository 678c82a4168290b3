#include "flow/SaveField.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

#include "actors/TutorialState.h"
#include "flow/Player.h"
#include "flow/SaveRecord.h"
#include "ui/Wallet.h"
#include "world/Feedback.h"
#include "world/World.h"
#include "world/WorldConstants.h"

using nlohmann::json;

namespace {

// A member of the party, saved as it is: numbers and flags as themselves, a
// list of flags element by element, an enum by its name.
template <auto Member>
struct PartyMember {
  using T = std::remove_cvref_t<decltype(std::declval<Party&>().*Member)>;

  static json get(const Player& p) {
    if constexpr (std::is_enum_v<T>)
      return name(p.*Member);
    else
      return p.*Member;
  }
  static void set(Player& p, const json& v) {
    T& field = p.*Member;
    if constexpr (std::is_same_v<T, std::vector<bool>>) {
      for (size_t i = 0; i < field.size() && i < v.size(); ++i) field[i] = v[i].get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
      field = fromName<T>(v.get<std::string>()).value();
    } else {
      field = v.get<T>();
    }
  }
  static bool known(const std::string& text) {
    if constexpr (std::is_enum_v<T>)
      return fromName<T>(text).has_value();
    else
      return false;
  }
  static constexpr SaveField::Access access() { return {get, set, std::is_enum_v<T> ? known : nullptr}; }
};
template <auto Member>
constexpr SaveField::Access party = PartyMember<Member>::access();

// The gold is the purse's, and the purse shows it.
constexpr SaveField::Access kPurse{[](const Player& p) -> json { return p.gold(); },
                                   [](Player& p, const json& v) {
                                     p.wallet->gold = v.get<double>();
                                     p.wallet->update();
                                   }};
// The sound switch is the world's.
constexpr SaveField::Access kSound{[](const Player& p) -> json { return p.world.feedback().soundEnabled(); },
                                   [](Player& p, const json& v) { p.world.feedback().setSoundEnabled(v.get<bool>()); }};
// The next item identity never goes down on a load: the loader raises it
// further above every identity the record holds.
constexpr SaveField::Access kNextUID{
    [](const Player& p) -> json { return p.lastItemUID; },
    [](Player& p, const json& v) { p.lastItemUID = std::max(p.lastItemUID, v.get<int64_t>()); }};

// The statistics, as one record of their own.
constexpr SaveField::Access kStatistics{[](const Player& p) -> json { return p.stats.toJson(); },
                                        [](Player& p, const json& v) { p.stats.load(v); }, nullptr,
                                        Statistics::soundCopy};

// The unlock record: a 1 followed by one 0 or 1 per dungeon.
bool soundUnlocks(double d) {
  const std::string digits = std::to_string(static_cast<long long>(d));
  if (digits.size() != static_cast<size_t>(world::kTheEnd) + 1 || digits[0] != '1') return false;
  for (char c : digits) {
    if (c != '0' && c != '1') return false;
  }
  return true;
}

}  // namespace

const std::vector<SaveField>& SaveField::table() {
  using K = Kind;
  using N = Need;
  using S = Stage;
  using D = Dump;
  constexpr double kBosses = world::kBossDungeons;
  static const std::vector<SaveField> rows{
      // key, kind, lo, hi, need, a new game's value, where it lives, when it loads, where the dump shows it
      {"gold", K::Real, 0, SaveRecord::kMaxGold, N::Always, 0.0, kPurse, S::WithParty, D::Top},
      {"dungeons", K::Unlocks, 100000, 2e9, N::Required, 100000, party<&Party::dungeons>, S::WithParty, D::Top},
      {"bosses", K::Flags, kBosses, kBosses, N::Optional, std::vector<bool>(world::kBossDungeons, false),
       party<&Party::bosses>, S::WithParty, D::Top},
      {"clickPower", K::Whole, 1, SaveRecord::kMaxClickPower, N::Required, 1, party<&Party::clickPower>, S::WithParty,
       D::Top},
      {"soundEnabled", K::Bool, 0, 1, N::Required, true, kSound, S::WithParty, D::None},
      {"inventoryPause", K::Bool, 0, 1, N::Optional, false, party<&Party::inventoryPause>, S::WithParty, D::Options},
      {"shader", K::Bool, 0, 1, N::Optional, false, party<&Party::shader>, S::WithParty, D::Options},
      {"screenshake", K::Bool, 0, 1, N::Optional, true, party<&Party::screenshake>, S::WithParty, D::Options},
      {"tutorial", K::Whole, -1, SaveRecord::kMaxTutorialStep, N::Required, -1, party<&Party::tutorial>, S::AfterGear,
       D::Top},
      {"tutorialState", K::Name, 0, 0, N::Required, "Intro", party<&Party::tutorialState>, S::AfterGear, D::Top},
      {"reset", K::Whole, 0, SaveRecord::kMaxReset, N::Required, 0, party<&Party::reset>, S::WithParty, D::None},
      {"lastItemUID", K::Whole, 0, SaveRecord::kMaxUID, N::Optional, 0, kNextUID, S::WithParty, D::Top},
      // Since version 2; an older save's game starts its statistics at zero.
      {"stats", K::Record, 0, 0, N::Optional, Statistics().toJson(), kStatistics, S::WithParty, D::Top},
      // How the game was left: a start keeps auto-raid off unless it plays the time away (see Director).
      {"autoRaid", K::Bool, 0, 1, N::Optional, false, party<&Party::autoRaid>, S::WithParty, D::None},
      {"lastDungeon", K::Whole, 0, world::kDungeonCount - 1, N::Optional, 0, party<&Party::lastDungeonIndex>,
       S::WithParty, D::None},
  };
  return rows;
}

void SaveField::check(const json& raw, json& out, std::vector<std::string>& faults) const {
  auto fault = [&](const char* why) {
    faults.push_back("\"" + std::string(key) + "\": " + why);
    if (need == Need::Always) out[key] = newGame;
  };
  if (!raw.contains(key)) {
    if (need != Need::Optional) fault("missing");
    return;
  }
  const json& v = raw[key];
  std::optional<json> kept;
  switch (kind) {
    case Kind::Real:
      if (auto d = SaveRecord::real(v, lo, hi)) kept = *d;
      break;
    case Kind::Whole:
      if (auto d = SaveRecord::whole(v, lo, hi)) kept = static_cast<int64_t>(*d);
      break;
    case Kind::Unlocks:
      if (auto d = SaveRecord::whole(v, lo, hi); d && soundUnlocks(*d)) kept = static_cast<int64_t>(*d);
      break;
    case Kind::Bool:
      if (v.is_boolean()) kept = v;
      break;
    case Kind::Name:
      if (v.is_string() && access.known(v.get<std::string>())) kept = v;
      break;
    case Kind::Record: {
      bool faulty = false;
      kept = access.soundCopy(v, &faulty);
      if (faulty) fault("unsound value");
      break;
    }
    case Kind::Flags:
      if (!v.is_array()) break;
      // The list is kept; an entry that is no flag is false, and told.
      kept = json::array();
      for (size_t i = 0; i < static_cast<size_t>(hi); ++i) {
        const bool has = i < v.size();
        if (has && !v[i].is_boolean()) fault("unsound value");
        kept->push_back(has && v[i].is_boolean() && v[i].get<bool>());
      }
      break;
  }
  if (kept)
    out[key] = std::move(*kept);
  else
    fault("unsound value");
}
