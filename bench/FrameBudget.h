#pragma once
// One frame at 60 frames a second, the budget every benchmark measures against.
inline constexpr double kFrameBudget = 0.0167;  // seconds
