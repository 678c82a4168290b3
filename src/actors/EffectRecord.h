#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "actors/EffectKind.h"
#include "core/RecordFields.h"

// One record of the data file's Effects section, read once: what the effect
// does, whom it reaches and for how long. A field that is absent, or not of
// its form, reads as not there.
struct EffectRecord {
  // The kind as written ("" when the record has no text there); `kind` is none
  // for a text that names no kind, and such an effect does nothing.
  std::string effect;
  std::optional<EffectKind> kind;
  std::optional<EffectTarget> target;
  std::optional<EffectFilter> filter;
  // How far the targets may be along each axis, in tiles; none reaches everywhere.
  std::optional<double> range;
  // The amount is a share of the target's life, not life points.
  bool percent = false;
  // Ticks the effect stays; none stays for ever.
  std::optional<int> duration;
  // What the item texts say it does.
  std::string description;

  static EffectRecord read(const nlohmann::json& record);
  // The record read from its fields, which report what they cannot read.
  static EffectRecord read(const RecordFields& fields);
};
