#pragma once
// The facade of the key-value save store. Every call goes to the save manager of the current
// App (its `Globals::saveManager`); there is no state here. Setters change the local map in
// memory only; the save manager's Save persists it.
//
// Reading from another save type (cloud or accounts) merges that copy's value with the local
// one by the caller's rule; the caller writes the result back with a setter. With no current
// App or no manager, setters do nothing and getters give their default.
#include <cstdint>
#include <functional>
#include <string>

namespace game {

class QuorvinSave {
 public:
  enum class SaveType : int32_t { Local = 0, Cloud = 1, QuorvinAccounts = 2 };
  enum class OverwriteWith : int32_t { Highest = 0, Lowest = 1, CurrentSavetype = 2 };
  // Merge of two texts, called as (local, other).
  using SpecialMergeFunction = std::function<std::string(const std::string&, const std::string&)>;

  static constexpr const char* CLOUD_PREFIX = "c.";
  static constexpr const char* QUORVIN_ACCOUNTS_PREFIX = "k.";

  static void SetInt(const std::string& key, int32_t value);
  // Stored as text: general format, at most 7 significant digits, invariant ('.' decimal).
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static void SetBool(const std::string& key, bool value);

  static int32_t GetInt(const std::string& key, int32_t defaultValue,
                        SaveType saveType = SaveType::Local,
                        OverwriteWith overwriteWith = OverwriteWith::CurrentSavetype);
  static float GetFloat(const std::string& key, float defaultValue,
                        SaveType saveType = SaveType::Local,
                        OverwriteWith overwriteWith = OverwriteWith::CurrentSavetype);
  // A stored value that is not a bool reads as missing.
  static bool GetBool(const std::string& key, bool defaultValue,
                      SaveType saveType = SaveType::Local,
                      OverwriteWith overwriteWith = OverwriteWith::CurrentSavetype);
  // A stored value that is not a text reads as missing.
  static std::string GetString(const std::string& key, const std::string& defaultValue,
                               SaveType saveType = SaveType::Local,
                               const SpecialMergeFunction& specialMergeFunction = nullptr);

  // Removes a preference entry of that exact name, then the key from all three maps.
  static void DeleteKey(const std::string& key);
};

}  // namespace game
