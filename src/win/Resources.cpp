// src/win/Resources.cpp
// The table of resources built into the program, found by name and type without regard to case.
#include "win/Resources.h"

#include <cctype>
#include <map>
#include <string>

#include "win/Windows.h"

const char* const RT_BITMAP = "BITMAP";
const char* const RT_RCDATA = "RCDATA";
const char* const RT_ICON = "ICON";

namespace win {
namespace {

using Key = std::pair<std::string, std::string>;

std::string Upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// A function-local table: the generated registrations run during static initialisation.
std::map<Key, std::span<const std::uint8_t>>& Table() {
    static std::map<Key, std::span<const std::uint8_t>> table;
    return table;
}

}  // namespace

void RegisterResource(std::string_view name, std::string_view type, std::span<const std::uint8_t> bytes) {
    Table()[Key{Upper(name), Upper(type)}] = bytes;
}

void UnregisterResource(std::string_view name, std::string_view type) {
    Table().erase(Key{Upper(name), Upper(type)});
}

}  // namespace win

std::span<const std::uint8_t> FindResourceData(std::string_view name, std::string_view type) {
    auto& table = win::Table();
    auto it = table.find(win::Key{win::Upper(name), win::Upper(type)});
    return it == table.end() ? std::span<const std::uint8_t>() : it->second;
}
