/*
 * Keeps cloud save slots as files on the local disk, with a folder for each player under the
 * store's root and a ".slot" file for each slot. Save, Read and Delete hold the store's mutex, let
 * Admit turn away bad requests and scripted failures, then ask ConflictOf about a scripted
 * conflict, and only after that touch the slot's file. A conflict stays in force for these three
 * until Resolve settles it or ClearScript drops it. Save and Resolve both write through
 * WriteAtomically, so a reader finds either the old bytes or the new ones.
 */
#include "game/services/sdk/local_cloud_store.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

#include "engine/base/format.h"
#include "engine/runtime/application.h"

namespace fs = std::filesystem;
using CS = OstrelCloudSave;

namespace {

// Accepts 1 to 64 characters, the first of them not a dot, and no slash, so the name stays a
// single path component. "a..b" still matches, which is why callers test for ".." themselves.
bool IsPlainName(const std::string& name) {
  static const std::regex kPlain("[A-Za-z0-9_-][A-Za-z0-9_.-]{0,63}");
  return std::regex_match(name, kPlain);
}

std::optional<CS::Bytes> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives empty Bytes; none means that the file could not be opened.
  return CS::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's modification time as a decimal count of the file clock's ticks, or an empty string
// when it cannot be read.
std::string TimestampOf(const fs::path& file) {
  std::error_code ec;
  const auto time = fs::last_write_time(file, ec);
  return ec ? std::string() : engine::Format("{0}", time.time_since_epoch().count());
}

fs::path SlotFile(const fs::path& folder, const std::string& slotId) { return folder / (slotId + ".slot"); }

}  // namespace

LocalCloudStore& LocalCloudStore::Shared() {
  // Follows the data folder, so the one a run (or a test) sets up is the one used. Never freed: a
  // write the SDK worker still finishes at the program's end needs it.
  static std::mutex* s_Mutex = new std::mutex;
  static LocalCloudStore* s_Store = nullptr;
  std::lock_guard lock(*s_Mutex);
  const fs::path root = fs::path(engine::Application::persistentDataPath()) / "OstrelCloud";
  // A changed data path replaces the store, and the failures and conflicts scripted on the old one
  // go with it.
  if (!s_Store || s_Store->root() != root) {
    delete s_Store;
    s_Store = new LocalCloudStore(root);
  }
  return *s_Store;
}

fs::path LocalCloudStore::PlayerFolder(const std::string& playerId) const {
  if (IsPlainName(playerId) && playerId.find("..") == std::string::npos) return m_Root / playerId;
  // Any other id gets a folder named by its digest, the same in every run and build.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(playerId.data(), playerId.size(), digest, &length, EVP_sha256(), nullptr);
  std::string name = "player-";
  // Eight digest bytes give 16 hex digits, so the folder name is always "player-" plus 16
  // characters, whatever the id's length or characters.
  for (unsigned int i = 0; i < 8 && i < length; ++i) name += engine::Format("{0:02x}", digest[i]);
  return m_Root / name;
}

// Hands out scripted failures in the order FailNext queued them, each one once. It takes no lock
// itself, so the caller must hold m_Mutex.
std::optional<std::pair<LocalCloudStore::Status, std::string>> LocalCloudStore::TakeFailure(Operation operation) {
  auto it = m_Failures.find(operation);
  if (it == m_Failures.end() || it->second.empty()) return std::nullopt;
  auto failure = std::move(it->second.front());
  it->second.pop_front();
  return failure;
}

void LocalCloudStore::FailNext(Operation operation, Status status, std::string description) {
  std::lock_guard lock(m_Mutex);
  m_Failures[operation].emplace_back(status, std::move(description));
}

void LocalCloudStore::ScriptConflict(const std::string& slotId, Bytes remote, std::string remoteTimestamp) {
  std::lock_guard lock(m_Mutex);
  // Keyed by slot id alone, so the conflict applies to that slot for any player. Scripting it
  // again replaces the earlier one, including a local copy that a Save had left in it.
  m_Conflicts[slotId] = Conflict{std::move(remote), std::move(remoteTimestamp), std::nullopt};
}

void LocalCloudStore::ClearScript() {
  std::lock_guard lock(m_Mutex);
  m_Failures.clear();
  m_Conflicts.clear();
}

// Builds the two sides of a scripted conflict, or returns none if the slot has none. The local
// side is the data being saved when there is some, otherwise the stored file, and stays without
// data if neither exists. The caller must hold m_Mutex.
std::optional<CS::ConflictResolution> LocalCloudStore::ConflictOf(const fs::path& file, const std::string& slotId,
                                                                  const std::optional<Bytes>& local) {
  auto it = m_Conflicts.find(slotId);
  if (it == m_Conflicts.end()) return std::nullopt;
  CS::ConflictResolution conflict;
  if (local) {
    conflict.local.data = local;
    // The refused save is kept here, since it never reaches the disk and Resolve needs it if the
    // local side wins.
    it->second.local = local;
  } else if (auto stored = ReadFile(file)) {
    conflict.local.data = std::move(stored);
    conflict.local.serverSyncTimestamp = TimestampOf(file);
  }
  conflict.remote.data = it->second.remote;
  conflict.remote.serverSyncTimestamp = it->second.remoteTimestamp;
  return conflict;
}

// Writes a temporary file, flushes it and renames it over the target, so an interrupted write
// leaves the old slot whole. On failure it returns false and puts the reason in `error`.
bool LocalCloudStore::WriteAtomically(const fs::path& file, const Bytes& bytes, std::string& error) const {
  static std::atomic<unsigned> s_Serial{0};
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = engine::Format("cannot create '{0}': {1}", file.parent_path().string(), ec.message());
    return false;
  }
  // The temporary file sits in the target's folder because rename cannot cross file systems.
  // Process id and serial keep writers apart: slot "a" in process 12 first gives
  // "a.slot.tmp-12-0", whose extension is not ".slot", so a leftover is neither listed nor counted
  // as a slot.
  const fs::path temp = file.string() + engine::Format(".tmp-{0}-{1}", ::getpid(), s_Serial++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = engine::Format("cannot write '{0}': {1}", temp.string(), std::strerror(errno));
    return false;
  }
  size_t written = 0;
  bool ok = true;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A signal that arrived before anything was written is no failure; try again. A short write
    // just advances `written`, and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      written += size_t(n);
  }
  // The data must be on disk before the rename, or a power cut could leave the new name pointing
  // at incomplete contents.
  if (ok && ::fsync(fd) != 0) ok = false;
  // The message is built before close, which may change errno.
  if (!ok) error = engine::Format("cannot write '{0}': {1}", temp.string(), std::strerror(errno));
  ::close(fd);
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    error = engine::Format("cannot replace '{0}': {1}", file.string(), std::strerror(errno));
    ok = false;
  }
  if (!ok) {
    fs::remove(temp, ec);
    return false;
  }
  // A folder that cannot be opened is passed over: the rename has already happened, so the write
  // still counts as done.
  if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);  // the rename itself survives a power cut
    ::close(dir);
  }
  return true;
}

namespace {

// What every slot operation checks first, a scripted failure included; false with the failure
// filled in.
template <class Result>
bool Admit(const std::optional<std::pair<CS::CloudSaveStatus, std::string>>& failure, const std::string& playerId,
           const std::string& slotId, Result& result) {
  // The failure was taken off its queue before this call, so it is used up even when the player or
  // slot id is bad as well.
  if (failure) {
    result.status = failure->first;
    result.errorDescription = failure->second;
    return false;
  }
  // Without this check an empty id would reach PlayerFolder, fail the plain-name test and get a
  // digest folder of its own.
  if (playerId.empty()) {
    result.status = CS::CloudSaveStatus::ErrorUserProfileNotSelected;
    result.errorDescription = "No player is signed in";
    return false;
  }
  if (!IsPlainName(slotId) || slotId.find("..") != std::string::npos) {
    result.status = CS::CloudSaveStatus::ErrorValidation;
    result.errorDescription = engine::Format("Slot id '{0}' is not a plain name", slotId);
    return false;
  }
  return true;
}

}  // namespace

CS::GetSlotIdsResult LocalCloudStore::GetSlotIds(const std::string& playerId) {
  std::lock_guard lock(m_Mutex);
  CS::GetSlotIdsResult result;
  if (auto failure = TakeFailure(Operation::GetSlotIds)) {
    result.status = failure->first;
    return result;
  }
  if (playerId.empty()) {
    result.status = Status::ErrorUserProfileNotSelected;
    return result;
  }
  result.status = Status::Ok;
  std::error_code ec;
  // A player who has saved nothing has no folder; that sets `ec`, the loop is skipped, and the
  // result is Ok with an empty list.
  for (fs::directory_iterator it(PlayerFolder(playerId), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".slot") result.slotIds.push_back(it->path().stem());
  // Directory order is unspecified, so sorting gives callers a stable list.
  std::sort(result.slotIds.begin(), result.slotIds.end());
  return result;
}

CS::SaveSlotResult LocalCloudStore::Save(const std::string& playerId, const std::string& slotId,
                                         const CS::SlotInfo& slotInfo) {
  std::lock_guard lock(m_Mutex);
  CS::SaveSlotResult result;
  if (!Admit(TakeFailure(Operation::Save), playerId, slotId, result)) return result;
  if (!slotInfo.data) {
    result.status = Status::ErrorValidation;
    result.errorDescription = "A slot needs data";
    return result;
  }
  // Exactly kMaxSlotBytes is still accepted.
  if (slotInfo.data->size() > kMaxSlotBytes) {
    result.status = Status::ErrorSizeLimitExceeded;
    result.errorDescription = engine::Format("A slot holds at most {0} bytes", kMaxSlotBytes);
    return result;
  }
  const fs::path folder = PlayerFolder(playerId), file = SlotFile(folder, slotId);
  // Checked before the slot limit and the write, so a conflicting save leaves the disk untouched.
  if (auto conflict = ConflictOf(file, slotId, slotInfo.data)) {
    result.status = Status::SlotConflict;
    result.conflictResolution = std::move(conflict);
    return result;
  }
  std::error_code ec;
  // Only a new slot counts against the limit; overwriting an existing one works even when the
  // player is at it.
  if (!fs::exists(file, ec)) {
    size_t count = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      count += it->path().extension() == ".slot";
    // The count leaves out the slot about to be made, so with kMaxSlots - 1 files present this
    // save still passes and fills the last place.
    if (count >= kMaxSlots) {
      result.status = Status::ErrorSlotLimitExceeded;
      result.errorDescription = engine::Format("A player keeps at most {0} slots", kMaxSlots);
      return result;
    }
  }
  std::string error;
  if (!WriteAtomically(file, *slotInfo.data, error)) {
    result.status = Status::ErrorIO;
    result.errorDescription = error;
    return result;
  }
  result.status = Status::Ok;
  return result;
}

CS::ReadSlotResult LocalCloudStore::Read(const std::string& playerId, const std::string& slotId) {
  std::lock_guard lock(m_Mutex);
  CS::ReadSlotResult result;
  if (!Admit(TakeFailure(Operation::Read), playerId, slotId, result)) return result;
  const fs::path file = SlotFile(PlayerFolder(playerId), slotId);
  if (auto conflict = ConflictOf(file, slotId, std::nullopt)) {
    result.status = Status::SlotConflict;
    result.slotInfo = CS::SlotInfo{};
    result.conflictResolution = std::move(conflict);
    return result;
  }
  std::error_code ec;
  // Tested separately so that a slot that was never saved is told apart from a file that exists
  // but cannot be opened.
  if (!fs::exists(file, ec)) {
    result.status = Status::ErrorUnknownSlotId;
    result.errorDescription = engine::Format("No slot '{0}'", slotId);
    return result;
  }
  auto bytes = ReadFile(file);
  if (!bytes) {
    result.status = Status::ErrorIO;
    result.errorDescription = engine::Format("cannot read '{0}'", file.string());
    return result;
  }
  result.status = Status::Ok;
  result.slotInfo = CS::SlotInfo(std::move(*bytes));
  result.slotInfo->serverSyncTimestamp = TimestampOf(file);
  return result;
}

CS::DeleteSlotResult LocalCloudStore::Delete(const std::string& playerId, const std::string& slotId) {
  std::lock_guard lock(m_Mutex);
  CS::DeleteSlotResult result;
  if (!Admit(TakeFailure(Operation::Delete), playerId, slotId, result)) return result;
  const fs::path file = SlotFile(PlayerFolder(playerId), slotId);
  if (auto conflict = ConflictOf(file, slotId, std::nullopt)) {
    result.status = Status::SlotConflict;
    result.conflictResolution = std::move(conflict);
    return result;
  }
  std::error_code ec;
  if (!fs::remove(file, ec)) {
    // fs::remove also returns false, with `ec` clear, when there was no such file, so `ec` tells
    // an unknown slot from a disk error.
    result.status = ec ? Status::ErrorIO : Status::ErrorUnknownSlotId;
    result.errorDescription = ec ? ec.message() : engine::Format("No slot '{0}'", slotId);
    return result;
  }
  result.status = Status::Ok;
  return result;
}

// Ends a scripted conflict by writing the winning side to the slot's file; afterwards Save, Read
// and Delete work on the slot normally again.
CS::ResolveConflictResult LocalCloudStore::Resolve(const std::string& playerId, const std::string& slotId,
                                                   CS::CloudSaveResolution resolution) {
  std::lock_guard lock(m_Mutex);
  CS::ResolveConflictResult result;
  if (!Admit(TakeFailure(Operation::Resolve), playerId, slotId, result)) return result;
  result.status = Status::Ok;
  auto it = m_Conflicts.find(slotId);
  if (it == m_Conflicts.end()) return result;  // nothing diverged: nothing to settle
  // Moved out before the erase, which destroys the map's entry.
  const Conflict conflict = std::move(it->second);
  m_Conflicts.erase(it);
  // With the local side kept, this is empty unless a Save ran into the conflict. The stored file
  // is then already the local copy, so nothing is written.
  const std::optional<Bytes>& keep =
      resolution == CS::CloudSaveResolution::KeepRemote ? std::optional<Bytes>(conflict.remote) : conflict.local;
  std::string error;
  if (keep && !WriteAtomically(SlotFile(PlayerFolder(playerId), slotId), *keep, error)) {
    result.status = Status::ErrorIO;
    result.errorDescription = error;
  }
  return result;
}
