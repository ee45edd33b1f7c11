#pragma once
// OstrelCloudSave: the service's cloud save, where the game keeps its save slots. A slot is a
// named byte array; the service keeps a timestamp per slot and reports a conflict when the
// device's copy and the server's have diverged. Every call gives a task that completes once with
// its result record; failures are statuses (1000 and up), never thrown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"

class OstrelCloudSave {
 public:
  using Bytes = std::vector<uint8_t>;

  enum class CloudSaveStatus : int32_t {
    Ok = 0,
    SlotConflict = 1,
    ErrorUnknown = 1000,
    ErrorUnknownSlotId = 1001,
    ErrorSlotLimitExceeded = 1002,
    ErrorNetwork = 1003,
    ErrorPlatformNotInitialized = 1004,
    ErrorUserProfileNotSelected = 1005,
    ErrorInterruptedByProfileSwitch = 1006,
    ErrorSizeLimitExceeded = 1007,
    ErrorIO = 1008,
    ErrorInternal = 1009,
    ErrorValidation = 1010,
  };
  enum class CloudSaveResolution : int32_t { KeepLocal = 0, KeepRemote = 1 };

  // One version of a slot.
  struct SlotInfo {
    SlotInfo() = default;
    explicit SlotInfo(Bytes bytes) : data(std::move(bytes)) {}
    const std::optional<Bytes>& GetDataBytes() const { return data; }
    const std::optional<std::string>& GetServerSyncTimestamp() const { return serverSyncTimestamp; }
    void SetServerSyncTimestamp(std::optional<std::string> timestamp) { serverSyncTimestamp = std::move(timestamp); }

    std::optional<Bytes> data;
    std::optional<std::string> serverSyncTimestamp;  // none on a version the game made
  };
  struct ConflictResolution {
    SlotInfo local;
    SlotInfo remote;
  };

  struct GetSlotIdsResult {
    CloudSaveStatus status = CloudSaveStatus::ErrorUnknown;
    std::vector<std::string> slotIds;
  };
  struct SaveSlotResult {
    CloudSaveStatus status = CloudSaveStatus::ErrorUnknown;
    std::optional<std::string> errorDescription;
    std::optional<ConflictResolution> conflictResolution;  // only on SlotConflict
  };
  struct ReadSlotResult {
    CloudSaveStatus status = CloudSaveStatus::ErrorUnknown;
    std::optional<std::string> errorDescription;
    std::optional<SlotInfo> slotInfo;
    std::optional<ConflictResolution> conflictResolution;  // only on SlotConflict
  };
  struct DeleteSlotResult {
    CloudSaveStatus status = CloudSaveStatus::ErrorUnknown;
    std::optional<std::string> errorDescription;
    std::optional<ConflictResolution> conflictResolution;  // only on SlotConflict
  };
  struct ResolveConflictResult {
    CloudSaveStatus status = CloudSaveStatus::ErrorUnknown;
    std::optional<std::string> errorDescription;
  };

  static engine::Task<GetSlotIdsResult> GetSlotIds();
  static engine::Task<SaveSlotResult> SaveSlot(const std::string& slotId, const SlotInfo& slotInfo);
  static engine::Task<ReadSlotResult> ReadSlot(const std::string& slotId);
  static engine::Task<DeleteSlotResult> DeleteSlot(const std::string& slotId);
  static engine::Task<ResolveConflictResult> ResolveConflict(const std::string& slotId, CloudSaveResolution resolution);
};

const char* ToString(OstrelCloudSave::CloudSaveStatus status);
const char* ToString(OstrelCloudSave::CloudSaveResolution resolution);
// Ok and SlotConflict are the two outcomes that are not failures.
inline bool IsFailure(OstrelCloudSave::CloudSaveStatus status) { return int32_t(status) >= 1000; }
