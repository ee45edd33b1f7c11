#pragma once
// LocalCloudStore: the cloud save of a machine without the service, as files: one folder per
// player id under "OstrelCloud" in the per-user data folder, one "<slot id>.slot" file per slot
// holding its bytes, each written to a temporary file first and renamed over the old one, so a
// crash mid-write leaves the old slot whole. Failures and conflicts can be scripted (tests, and a
// player trying the conflict window): a scripted conflict makes the next access of that slot
// answer SlotConflict with the device's copy and the scripted "server" copy until it is resolved.
// Calls are synchronous and safe from any thread; the SDK's APIs run them on a worker.

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "game/services/sdk/ostrel_cloud_save.h"

class LocalCloudStore {
 public:
  using Status = OstrelCloudSave::CloudSaveStatus;
  using Bytes = OstrelCloudSave::Bytes;
  enum class Operation { GetSlotIds, Save, Read, Delete, Resolve };

  static constexpr size_t kMaxSlotBytes = 16u << 20;
  static constexpr size_t kMaxSlots = 64;

  // The store under the per-user data folder ($XDG_DATA_HOME, else ~/.local/share).
  static LocalCloudStore& Shared();
  explicit LocalCloudStore(std::filesystem::path root) : m_Root(std::move(root)) {}

  OstrelCloudSave::GetSlotIdsResult GetSlotIds(const std::string& playerId);
  OstrelCloudSave::SaveSlotResult Save(const std::string& playerId, const std::string& slotId,
                                       const OstrelCloudSave::SlotInfo& slotInfo);
  OstrelCloudSave::ReadSlotResult Read(const std::string& playerId, const std::string& slotId);
  OstrelCloudSave::DeleteSlotResult Delete(const std::string& playerId, const std::string& slotId);
  OstrelCloudSave::ResolveConflictResult Resolve(const std::string& playerId, const std::string& slotId,
                                                 OstrelCloudSave::CloudSaveResolution resolution);

  // The next call of that operation fails with `status` (several queue up, in order).
  void FailNext(Operation operation, Status status, std::string description = "scripted failure");
  // The server's copy of the slot diverges from the device's until the conflict is resolved.
  void ScriptConflict(const std::string& slotId, Bytes remote, std::string remoteTimestamp = "remote");
  void ClearScript();

  const std::filesystem::path& root() const { return m_Root; }
  // Where a player's slots live (the id itself when it is a plain file name, else its digest).
  std::filesystem::path PlayerFolder(const std::string& playerId) const;

 private:
  struct Conflict {
    Bytes remote;
    std::string remoteTimestamp;
    std::optional<Bytes> local;  // the device's copy a save tried to write
  };
  // A scripted failure of the operation, taken: its status and description.
  std::optional<std::pair<Status, std::string>> TakeFailure(Operation operation);
  std::optional<OstrelCloudSave::ConflictResolution> ConflictOf(const std::filesystem::path& file,
                                                                const std::string& slotId,
                                                                const std::optional<Bytes>& local);
  bool WriteAtomically(const std::filesystem::path& file, const Bytes& bytes, std::string& error) const;

  std::filesystem::path m_Root;
  std::mutex m_Mutex;
  std::map<Operation, std::deque<std::pair<Status, std::string>>> m_Failures;
  std::map<std::string, Conflict> m_Conflicts;
};
