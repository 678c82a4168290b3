#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

class Director;

// What the party says in the base when nothing else moves it on (AUTO is
// off): the next thing the player can do. Unlock the first locked door the
// purse pays for; else enter the deepest open dungeon whose boss still
// stands (the deepest open one when every boss is beaten); and AUTO, which
// raids on its own. Said once a visit, a short while after arriving, by the
// first living hero; never during the lessons, while another bubble is up or
// a question is open.
class BaseHint {
 public:
  explicit BaseHint(Director& director) : director_(director) {}

  // Frames after arriving before the hint may come.
  static constexpr int32_t kDelayFrames = 150;
  // Seconds the bubble stays.
  static constexpr double kKeepSeconds = 5;

  // A visit to the base begins: the hint may come once in it.
  void arrived();
  // Once a frame while the world moves; says the hint when it is due.
  void update();
  // What the hint says for the base as it is now ("" away from the base).
  std::string text() const;
  // The state dump: the hint said this visit ("" before) and whether it is still to come.
  nlohmann::json toJson() const;

  // The hint said in this visit; "" before it has come and away from the base.
  std::string said;

 private:
  Director& director_;
  // Frames left before the hint may come; the visit's hint is pending while `due`.
  int32_t wait_ = 0;
  bool due_ = false;
};
