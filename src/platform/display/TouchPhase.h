/*
 * The phases of pointer input and a lookup for their names.
 */
#pragma once

namespace platform {

enum class TouchPhase { Began, Moved, Ended, Hover };

const char* touchPhaseName(TouchPhase phase);

}  // namespace platform
