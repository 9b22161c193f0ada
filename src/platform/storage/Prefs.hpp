#pragma once
#include <cstdint>
#include <string_view>

namespace ef {

// Short static access to the game's single preferences store (PreferencesStore::shared()),
// the way game components read and write their keys: ef::Prefs::getInt("SC").
class Prefs {
  public:
    static std::int32_t getInt(std::string_view key);
    static std::int32_t getInt(std::string_view key, std::int32_t defaultValue);
    static void setInt(std::string_view key, std::int32_t value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void save();
};

}  // namespace ef
