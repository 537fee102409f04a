// src/win/Resources.h
// The table of resources built into the program. The build registers every file listed in
// resources/resources.list; tests may register fixtures of their own.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace win {
// The bytes must outlive the program (static data); a later registration of the same name and
// type replaces the earlier one.
void RegisterResource(std::string_view name, std::string_view type, std::span<const std::uint8_t> bytes);
void UnregisterResource(std::string_view name, std::string_view type);
}  // namespace win
