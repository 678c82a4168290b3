// Long seeded runs of the real game under a player's taps, doors, drags,
// purchases and auto-raid: whatever becomes of the party (heroes cursed to
// their last point of life, a party wiped out on its way down, a hero left
// waiting on a floor, archers before closed rooms), the game never stands
// still, no item is ever in two places or shown where its record is not, and
// the memory stays flat. The game's item ledger accounts for every item that
// leaves the player's hands between two dumps: none is lost without a reason,
// none appears from nowhere, none comes back once gone. MD_GATES=long plays a
// million ticks a seed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "GameProcess.h"
#include "Gates.h"

namespace {

using nlohmann::json;

// A third as many ticks in the sanitizers' build, which runs several times slower.
const int kTicks = gates::pick(gates::kSanitized ? 50000 : 150000, 1000000);
constexpr int kProgressEvery = 1000;
// Often enough that the ledger's list of the latest notes never runs over between two dumps.
constexpr int kDumpEvery = 5000;
// Over five minutes of play without a new floor, a coin or a change in the
// party is a game that has stopped.
constexpr int kLongestStill = 20000;
// What the memory may grow by between the second quarter of a run and the last.
constexpr int64_t kGrowthKiB = 24 * 1024;

// A player who taps the top-left corner first (the title goes on to the
// game), then the doors of the base, deepest dungeon first (entering the first
// open one, buying a locked one the purse allows), the nearest enemy often and
// the most hurt hero now and then (which also taps their speech away), who
// taps the top of the screen after the doors (going on from the pause screen
// a stray tap on its button opened), buys tap power, switches auto-raid, has
// every hero put on the best piece of the bag for each slot now and then,
// drags items from the inventory and across the screen at random, and sells
// everything now and then from the bag's corner. On even seeds the player is
// past a reset: auto-sell is raised and two items of the bag are put into
// the combining panel and combined (when the purse allows) now and then.
std::string playerScript(int seed, const std::string& dumps) {
  static constexpr std::pair<int, int> kDoors[] = {{18, 7}, {11, 7}, {23, 14}, {6, 14}};
  std::mt19937 rng(static_cast<uint32_t>(seed));
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::ostringstream out;
  out << "at 1 tap 20 20\n";
  const bool pastReset = seed % 2 == 0;
  if (pastReset) out << "at 50 resetlevel 1\nat 51 press autoSellUp\nat 52 press autoSellUp\n";
  for (int t = 100; t < kTicks; t += 10) {
    if (t % 40 == 0) out << "at " << t << " tapenemy\n";
    if (t % 60 == 30) out << "at " << t << " taphero\n";
    if (t % 900 == 0) {
      int step = 0;
      for (auto [x, y] : kDoors) out << "at " << t + step++ << " tapcell " << x << ' ' << y << '\n';
      out << "at " << t + step++ << " door " << below(4) << '\n';
      out << "at " << t + step << " tap 400 20\n";
    }
    if (t % (pastReset ? 6000 : 1500) == 700) out << "at " << t << " press tapPower\n";
    if (t % 4000 == 1210) out << "at " << t << " press autoRaid\n";
    if (t % 1800 == 450) out << "at " << t << " wearbest\n";
    if (t % 2000 == 1350) {
      // Open the bag, drag a cell somewhere (onto a portrait, another cell,
      // the floor), close it again.
      out << "at " << t << " press inventory\n";
      out << "at " << t + 2 << " dragcell " << below(10) << ' ' << below(3) << ' ' << below(1280) << ' ' << below(720)
          << ' ' << 1 + below(8) << '\n';
      out << "at " << t + 20 << " press inventory\n";
    }
    if (t % 7000 == 3100) {
      out << "at " << t << " press inventory\n";
      out << "at " << t + 15 << " tap 770 440\n";
      out << "at " << t + 17 << " press yes\n";
      out << "at " << t + 30 << " press inventory\n";
    }
    if (pastReset && t % 3000 == 2420) {
      // The slow drags land where they aim: the main slot, then the add slot.
      out << "at " << t << " press combinator\n";
      out << "at " << t + 1 << " press inventory\n";
      out << "at " << t + 3 << " dragcell " << below(10) << ' ' << below(3) << " 330 147 20\n";
      out << "at " << t + 30 << " dragcell " << below(10) << ' ' << below(3) << " 400 147 20\n";
      out << "at " << t + 60 << " press combinePrice\n";
      out << "at " << t + 62 << " press combinator\n";
      out << "at " << t + 64 << " press inventory\n";
    }
    if (t % 2500 == 1720) {
      out << "at " << t << " drag " << below(1280) << ' ' << below(720) << ' ' << below(1280) << ' ' << below(720)
          << ' ' << 1 + below(20) << '\n';
    }
  }
  for (int i = 1; i * kDumpEvery <= kTicks; ++i) out << "at " << i * kDumpEvery << " dump " << dumps << i << ".json\n";
  out << "at " << kTicks << " quit\n";
  std::string text = out.str();
  // The script reader wants its lines in tick order.
  std::vector<std::pair<long, std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back({std::stol(line.substr(3)), line});
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  text.clear();
  for (const auto& [tick, line] : lines) text += line + "\n";
  return text;
}

// The progress lines without their tick: what the game shows of itself.
std::vector<std::string> progress(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("tick ", 0) == 0) lines.push_back(line.substr(line.find("  ") + 2));
  }
  return lines;
}

// Every item of a dump by UID with where it is: the inventory's cells, the
// heroes' slots and the combining panel's. No UID may be in two places, each
// inventory widget shows its cell's record, and no item has a UID the game has
// not handed out yet. Returns the UIDs held; counts the UIDs found twice.
std::set<int64_t> expectEveryItemOnce(const json& dump, const std::string& which, int& duplicated) {
  SCOPED_TRACE(which);
  std::map<int64_t, std::string> where;
  const int64_t last = dump.value("lastItemUID", int64_t{0});
  auto note = [&](const json& item, const std::string& place) {
    if (!item.is_object() || item.empty() || item.value("texture", "") == "emptyItem") return;  // an empty slot
    ASSERT_TRUE(item.contains("UID") && item["UID"].is_number_integer()) << place << " holds " << item.dump();
    const int64_t uid = item["UID"].get<int64_t>();
    EXPECT_LE(uid, last) << place;
    auto [it, fresh] = where.emplace(uid, place);
    EXPECT_TRUE(fresh) << "UID " << uid << " in " << it->second << " and in " << place;
    duplicated += fresh ? 0 : 1;
  };
  std::map<std::string, int64_t> cells;
  for (const json& c : dump["inventory"]) {
    const std::string cell = c["cell"].dump();
    note(c["item"], "cell " + cell);
    cells[cell] = c["item"].value("UID", int64_t{-1});
  }
  for (const json& h : dump["heroes"]) {
    for (const auto& [slot, item] : h["slots"].items()) note(item, h.value("name", "") + "'s " + slot);
  }
  // The preview of a combination is no item: it carries its main input's UID.
  const json& combinator = dump["combinator"];
  for (const char* slot : {"main", "add"}) {
    if (combinator.contains(slot)) note(combinator[slot], std::string("combining ") + slot);
  }
  std::map<std::string, int64_t> shown;
  for (const json& w : dump["inventoryWidgets"]) shown[w["cell"].dump()] = w["UID"].get<int64_t>();
  EXPECT_EQ(shown, cells) << "the inventory's widgets differ from its records";
  std::set<int64_t> held;
  for (const auto& [uid, place] : where) held.insert(uid);
  return held;
}

// Follows the items from dump to dump with the game's ledger: every item held
// at one dump is held at the next or left with a reason noted in between,
// every item held that was not before came in (picked up, made, handed out),
// and no item that left is ever held again.
class ItemAccount {
 public:
  void take(const json& dump, const std::set<int64_t>& held) {
    const std::string at = "at tick " + std::to_string(dump.value("tick", 0));
    const json& ledger = dump["itemLedger"];
    ASSERT_TRUE(ledger.is_object()) << "no item ledger " << at;
    const std::map<int64_t, std::string> gone = since(ledger, "recentLeft", "leftTotal", leftBefore_, at);
    const std::map<int64_t, std::string> came = since(ledger, "recentArrived", "arrivedTotal", arrivedBefore_, at);
    if (::testing::Test::HasFatalFailure()) return;
    for (int64_t uid : held_) {
      if (held.count(uid)) continue;
      EXPECT_TRUE(gone.count(uid)) << "UID " << uid << " was lost between the dumps " << at;
      lost += gone.count(uid) ? 0 : 1;
    }
    for (int64_t uid : held) {
      if (first_ || held_.count(uid)) continue;
      EXPECT_TRUE(came.count(uid)) << "UID " << uid << " appeared from nowhere " << at;
      fromNowhere += came.count(uid) ? 0 : 1;
    }
    // The first gear of the heroes, put on before the saved game is read, gives
    // its identities back to the saved gear that replaces it.
    for (const auto& [uid, why] : gone) {
      if (why != "replacedAtLoad") departed_.insert(uid);
    }
    for (int64_t uid : held) {
      EXPECT_FALSE(departed_.count(uid)) << "UID " << uid << " is held again after it left " << at;
      cameBack += departed_.count(uid) ? 1 : 0;
      seen.insert(uid);
    }
    held_ = held;
    first_ = false;
    totals = ledger;
  }

  std::set<int64_t> seen;  // every UID held at a dump
  int lost = 0, fromNowhere = 0, cameBack = 0;
  json totals;  // the last dump's ledger

 private:
  // The notes made since the last dump (UID to reason), all of them still in
  // the ledger's list of the latest.
  std::map<int64_t, std::string> since(const json& ledger, const char* list, const char* total, int64_t& before,
                                       const std::string& at) {
    std::map<int64_t, std::string> out;
    const int64_t now = ledger.value(total, int64_t{0});
    const json& notes = ledger[list];
    const int64_t fresh = now - before;
    // At the first dump, whatever the list still holds of the time since start-up.
    const int64_t wanted = first_ ? std::min<int64_t>(fresh, static_cast<int64_t>(notes.size())) : fresh;
    EXPECT_LE(wanted, static_cast<int64_t>(notes.size())) << list << " ran over between two dumps " << at;
    for (size_t i = notes.size() - static_cast<size_t>(std::min<int64_t>(wanted, notes.size())); i < notes.size(); ++i)
      out[notes[i]["UID"].get<int64_t>()] = notes[i]["why"].get<std::string>();
    out.erase(-1);
    before = now;
    return out;
  }

  std::set<int64_t> held_, departed_;
  int64_t leftBefore_ = 0, arrivedBefore_ = 0;
  bool first_ = true;
};

// "sold 12, used 3, ..." for the reasons with a count.
std::string counts(const json& byReason) {
  std::string out;
  for (const auto& [why, n] : byReason.items()) {
    if (n.get<int64_t>() == 0) continue;
    out += (out.empty() ? "" : ", ") + why + " " + std::to_string(n.get<int64_t>());
  }
  return out.empty() ? "none" : out;
}

// The resident memory of a running process in KiB, 0 once it is gone.
int64_t residentKiB(const std::string& pid) {
  std::ifstream statm("/proc/" + pid + "/statm");
  long long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return static_cast<int64_t>(resident) * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the game as runGame does while sampling its resident memory every few
// milliseconds, in the order taken.
GameRun runSampled(const std::string& args, const std::filesystem::path& pidFile, std::vector<int64_t>& samples) {
  std::atomic<bool> done{false};
  std::thread sampler([&] {
    std::string pid;
    while (!done && pid.empty()) {
      std::ifstream(pidFile) >> pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    while (!done) {
      if (const int64_t kib = residentKiB(pid)) samples.push_back(kib);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  GameRun r = runCommand("{ '" + std::string(MD_TEST_EXE) + "' " + args + " & echo $! > '" + pidFile.string() +
                         "'; wait $!; }");
  done = true;
  sampler.join();
  return r;
}

// The middle of the samples between the fractions `from` and `to` of the run.
int64_t medianOf(std::vector<int64_t> samples, double from, double to) {
  const auto first = samples.begin() + static_cast<long>(samples.size() * from);
  std::vector<int64_t> part(first, samples.begin() + static_cast<long>(samples.size() * to));
  if (part.empty()) return 0;
  std::nth_element(part.begin(), part.begin() + static_cast<long>(part.size() / 2), part.end());
  return part[part.size() / 2];
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, AGameUnderAPlayersHandsNeverStandsStillNorLosesTrackOfItsItems) {
  TempDir dir;
  writeFinishedTutorialSave(dir.path / "data");
  const std::string dumps = (dir.path / "dump").string();
  writeFile(dir.path / "player.txt", playerScript(GetParam(), dumps));
  std::vector<int64_t> memory;
  GameRun r = runSampled("--headless --mute --seed " + std::to_string(GetParam()) + " --progress " +
                             std::to_string(kProgressEvery) + " --data-dir '" + (dir.path / "data").string() +
                             "' --script '" + (dir.path / "player.txt").string() + "'",
                         dir.path / "pid", memory);
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output.substr(0, 2000);
  const std::vector<std::string> lines = progress(r.output);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kTicks / kProgressEvery));
  size_t still = 0, longest = 0, longestEnd = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    still = lines[i] == lines[i - 1] ? still + 1 : 0;
    if (still > longest) longest = still, longestEnd = i;
  }
  EXPECT_LT(static_cast<int>(longest) * kProgressEvery, kLongestStill)
      << "unchanged from tick " << (longestEnd - longest + 1) * kProgressEvery << " to "
      << (longestEnd + 1) * kProgressEvery << ": " << lines[longestEnd];

  ItemAccount account;
  int duplicated = 0;
  json last;
  for (int i = 1; i * kDumpEvery <= kTicks; ++i) {
    const std::string file = dumps + std::to_string(i) + ".json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << "dump " << i << " missing";
    last = json::parse(in, nullptr, false);
    ASSERT_FALSE(last.is_discarded()) << "dump " << i;
    account.take(last, expectEveryItemOnce(last, "dump at tick " + std::to_string(last.value("tick", 0)), duplicated));
    if (HasFatalFailure()) return;
    std::filesystem::remove(file);
  }
  const std::string tutorial = last.value("tutorialState", "");
  // The memory over the second quarter of the run against the last: what
  // start-up fills is in place by then, and a leak of a few bytes a tick shows.
  const int64_t early = medianOf(memory, 0.25, 0.5), late = medianOf(memory, 0.75, 1);
  std::printf(
      "seed %d: %d ticks, gold %.0f, floor %d, tutorial %s, items %zu, resident %lld -> %lld KiB (%zu samples)\n",
      GetParam(), kTicks, last.value("gold", 0.0), last.value("floor", 0), tutorial.c_str(), last["inventory"].size(),
      static_cast<long long>(early), static_cast<long long>(late), memory.size());
  const json& ledger = account.totals;
  std::printf(
      "seed %d items: %zu held at the dumps, %lld came in (%s), %lld left (%s), units from stacks (%s); lost %d, "
      "from nowhere %d, back after leaving %d, duplicated %d\n",
      GetParam(), account.seen.size(), static_cast<long long>(ledger.value("arrivedTotal", int64_t{0})),
      counts(ledger["arrived"]).c_str(), static_cast<long long>(ledger.value("leftTotal", int64_t{0})),
      counts(ledger["left"]).c_str(), counts(ledger["unitsLeft"]).c_str(), account.lost, account.fromNowhere,
      account.cameBack, duplicated);
  // The sanitizers keep freed memory aside on purpose: only the plain build measures.
  if (!gates::kSanitized) {
    ASSERT_GE(memory.size(), 8u) << "too few samples of the memory";
    ASSERT_GT(early, 0);
    EXPECT_LT(late - early, kGrowthKiB) << "the memory grew from " << early << " KiB to " << late << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& seed) { return "seed" + std::to_string(seed.param); });

}  // namespace
