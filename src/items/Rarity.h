#pragma once
#include <utility>

#include "core/EnumNames.h"

// How rare an item or an enemy is, as the data file names it. Combine marks the
// items the combinator made; the records of the data file have the others.
enum class Rarity { Common, Uncommon, Epic, Legendary, Combine };

template <>
struct EnumNames<Rarity> {
  static constexpr std::pair<Rarity, const char*> table[] = {{Rarity::Common, "common"},
                                                            {Rarity::Uncommon, "uncommon"},
                                                            {Rarity::Epic, "epic"},
                                                            {Rarity::Legendary, "legendary"},
                                                            {Rarity::Combine, "combine"}};
};

// The rarities a record of the data file may have.
inline constexpr Rarity kRecordRarities[] = {Rarity::Common, Rarity::Uncommon, Rarity::Epic, Rarity::Legendary};
