#pragma once
// The facade of the key-value save store: a handle on one save manager (the App's
// `Globals::saveManager`), handed to whoever reads or writes the save by the owner that holds
// the manager. It holds nothing else. Setters change the local map in memory only; the save
// manager's Save persists it.
//
// Reading from another save type (cloud or accounts) merges that copy's value with the local
// one by the caller's rule; the caller writes the result back with a setter. A handle always
// has a manager: one cannot be made without it (see Of), so no call is ever dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game {

class QuorvinSaveManager;

class QuorvinSave {
 public:
  enum class SaveType : int32_t { Local = 0, Cloud = 1, QuorvinAccounts = 2 };
  enum class OverwriteWith : int32_t { Highest = 0, Lowest = 1, CurrentSavetype = 2 };
  // Merge of two texts, called as (local, other).
  using SpecialMergeFunction = std::function<std::string(const std::string&, const std::string&)>;

  static constexpr const char* CLOUD_PREFIX = "c.";
  static constexpr const char* QUORVIN_ACCOUNTS_PREFIX = "k.";

  explicit QuorvinSave(QuorvinSaveManager& manager) : manager_(&manager) {}
  // The store of `manager`. There is none without a manager: asking then is a fault of the
  // caller's set-up and throws std::logic_error naming `user`, never a silent no-op.
  static QuorvinSave Of(const std::shared_ptr<QuorvinSaveManager>& manager, const char* user);

  QuorvinSaveManager& manager() const { return *manager_; }

  void SetInt(const std::string& key, int32_t value) const;
  // Stored as text: general format, at most 7 significant digits, invariant ('.' decimal).
  void SetFloat(const std::string& key, float value) const;
  void SetString(const std::string& key, const std::string& value) const;
  void SetBool(const std::string& key, bool value) const;

  int32_t GetInt(const std::string& key, int32_t defaultValue, SaveType saveType = SaveType::Local,
                 OverwriteWith overwriteWith = OverwriteWith::CurrentSavetype) const;
  float GetFloat(const std::string& key, float defaultValue, SaveType saveType = SaveType::Local,
                 OverwriteWith overwriteWith = OverwriteWith::CurrentSavetype) const;
  // A stored value that is not a bool reads as missing.
  bool GetBool(const std::string& key, bool defaultValue, SaveType saveType = SaveType::Local,
               OverwriteWith overwriteWith = OverwriteWith::CurrentSavetype) const;
  // A stored value that is not a text reads as missing.
  std::string GetString(const std::string& key, const std::string& defaultValue,
                        SaveType saveType = SaveType::Local,
                        const SpecialMergeFunction& specialMergeFunction = nullptr) const;

  // Removes a preference entry of that exact name, then the key from all three maps.
  void DeleteKey(const std::string& key) const;

 private:
  QuorvinSaveManager* manager_;
};

}  // namespace game
