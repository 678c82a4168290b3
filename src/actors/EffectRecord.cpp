/*
 * Turns one Effects entry into an EffectRecord; the JSON overload only wraps the entry in
 * RecordFields and passes it on.
 */
#include "actors/EffectRecord.h"

#include "core/MyUtils.h"

EffectRecord EffectRecord::read(const nlohmann::json& record) { return read(RecordFields(record)); }

EffectRecord EffectRecord::read(const RecordFields& fields) {
  using Need = RecordFields::Need;
  EffectRecord out;
  // The one field asked for as Required; the call fills both `kind` and the written text.
  out.kind = fields.named<EffectKind>("effect", Need::Required, &out.effect);
  out.target = fields.named<EffectTarget>("target");
  out.filter = fields.named<EffectFilter>("filter");
  out.range = fields.number("range");
  out.percent = fields.flag("percent").value_or(false);
  if (auto duration = fields.wholeNumber("duration")) out.duration = MyUtils::toInt(*duration);
  out.description = fields.text("description").value_or("");
  return out;
}
