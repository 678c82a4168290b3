#include "flow/Player.h"

#include "flow/Director.h"
#include "world/SpriteEntityManager.h"

int Player::partySize() const { return static_cast<int>(director->spriteEntityManager->heroes.size()); }
