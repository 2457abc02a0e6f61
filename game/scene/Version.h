/*
 * Holds the version line as one compile-time constant for its includers.
 */
#pragma once
namespace game {
inline constexpr const char* kVersionLine = "Tessaroon 2.4.8 (57)";
}
