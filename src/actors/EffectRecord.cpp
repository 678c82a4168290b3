#include "actors/EffectRecord.h"

#include "core/MyUtils.h"
#include "core/RecordFields.h"

EffectRecord EffectRecord::read(const nlohmann::json& record) {
  const RecordFields fields(record);
  EffectRecord out;
  out.effect = fields.text("effect").value_or("");
  out.kind = fromName<EffectKind>(out.effect);
  out.target = fields.named<EffectTarget>("target");
  out.filter = fields.named<EffectFilter>("filter");
  out.range = fields.number("range");
  out.percent = fields.flag("percent").value_or(false);
  if (auto duration = fields.number("duration")) out.duration = MyUtils::toInt(*duration);
  out.description = fields.text("description").value_or("");
  return out;
}
