#pragma once
#include "core/EnumNames.h"

// Whether the music fades in towards full volume (Play) or out to silence (Stop).
enum class MusicState { Play, Stop };

template <>
struct EnumNames<MusicState> {
  static constexpr std::pair<MusicState, const char*> table[] = {{MusicState::Play, "play"},
                                                                 {MusicState::Stop, "stop"}};
};
