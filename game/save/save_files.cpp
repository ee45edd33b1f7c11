/*
 * Turns player ids into usable file names, and reads, writes and tidies save files through POSIX
 * calls. WriteAtomically fills and syncs a temporary file, sets the previous file aside as the
 * backup, renames the new one into place and syncs the folder; that order is what protects the old
 * data. RemoveStaleTemporaries recognises leftovers by the temporary name that WriteAtomically
 * builds, so the two must change together.
 */
#include "game/save/save_files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>

#include "engine/base/format.h"

namespace fs = std::filesystem;

// The test uses plain ASCII ranges, so the locale has no say: "Player_7" stays as it is, while
// "a/b" becomes 64 hex digits, two for each of the 32 digest bytes.
std::string SaveFiles::FileSafeId(const std::string& id) {
  bool plain = !id.empty() && id.size() <= 64;
  for (char c : id)
    plain =
        plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
  if (plain) return id;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(id.data(), id.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += engine::Format("{0:02x}", digest[i]);
  return hex;
}

std::string SaveFiles::SettingsFileName(const std::optional<std::string>& playerId) {
  if (!playerId) return "settings.save";
  return engine::Format("{0}settings{1}.save", "", FileSafeId(*playerId));
}

namespace {

// Must be called before anything else can overwrite errno, which is why callers build their
// message before closing the file.
std::string Errno() { return std::strerror(errno); }

// A write may take only part of the data: if 4096 of 10000 bytes go, the next call starts at byte
// 4096 with 5904 left. An interrupted call is simply repeated.
bool WriteAll(int fd, const SaveFiles::Bytes& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += size_t(n);
  }
  return true;
}

// A rename is recorded in the folder, so the folder needs its own sync to make it last through a
// crash. This is best effort: failures are not reported.
void SyncFolder(const fs::path& folder) {
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

bool SaveFiles::WriteAtomically(const std::string& path, const Bytes& bytes, std::string& error) {
  static std::atomic<unsigned> s_Serial{0};
  if (bytes.empty()) {
    error = engine::Format("'{0}' not written: nothing to write", path);
    return false;
  }
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = engine::Format("'{0}' not written: cannot create its folder: {1}", path, ec.message());
    return false;
  }
  // Process id and serial keep concurrent writes apart, as in "a.save.tmp-812-0". Being in the
  // target's folder lets the final rename replace the target in one step.
  const std::string temp = path + engine::Format(".tmp-{0}-{1}", ::getpid(), s_Serial++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = engine::Format("'{0}' not written: {1}", path, Errno());
    return false;
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = engine::Format("'{0}' not written: {1}", path, Errno());
  ::close(fd);
  if (ok && fs::exists(file, ec)) {
    // The previous file becomes the backup through a second link: the target never goes missing.
    const std::string backup = BackupPath(path), backupTemp = temp + ".backup";
    // link() refuses an existing name, so the link is made under a temporary name and renamed over
    // the old backup. Where linking fails, a copy is made instead; if that fails too, the write
    // stops with the target untouched.
    if (::link(path.c_str(), backupTemp.c_str()) != 0 || ::rename(backupTemp.c_str(), backup.c_str()) != 0) {
      ::unlink(backupTemp.c_str());
      fs::copy_file(file, backup, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        error = engine::Format("'{0}' not written: cannot keep the previous file: {1}", path, ec.message());
        ok = false;
      }
    }
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = engine::Format("'{0}' not written: cannot replace it: {1}", path, Errno());
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

std::optional<SaveFiles::Bytes> SaveFiles::Read(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = engine::Format("'{0}' not read: {1}", path, Errno());
    return std::nullopt;
  }
  Bytes bytes;
  uint8_t chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = engine::Format("'{0}' not read: {1}", path, Errno());
      ::close(fd);
      return std::nullopt;
    }
    // Zero bytes read means the end of the file, so an empty file returns an empty vector, not
    // nullopt.
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

int SaveFiles::RemoveStaleTemporaries(const std::string& folder, int depth, std::string& error) {
  // "<name>.tmp-<pid>-<serial>", and the backup link beside it ("....backup").
  static const std::regex kTemporary(R"(.+\.tmp-([0-9]+)-[0-9]+(\.backup)?)");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  int removed = 0;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  if (ec) {
    error = engine::Format("'{0}' not searched for unfinished saves: {1}", folder, ec.message());
    return 0;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      error = engine::Format("'{0}' not searched for unfinished saves: {1}", folder, ec.message());
      break;
    }
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      // Entries directly in the folder have depth 0, so a limit of 0 enters no subfolder and a
      // limit of 1 enters one level.
      if (it.depth() >= depth) it.disable_recursion_pending();
      continue;
    }
    std::smatch match;
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || !std::regex_match(name, match, kTemporary)) continue;
    const long pid = std::strtol(match[1].str().c_str(), nullptr, 10);
    const bool ours = pid == long(::getpid());
    // Signal 0 sends nothing and only tests whether the process exists. Any error but ESRCH counts
    // as running, so the file is kept. This process's own files skip the test, so no write of its
    // own may be under way here.
    if (!ours && pid > 0 && pid <= 0x3fffffff && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)) continue;
    if (fs::remove(it->path(), ec)) ++removed;
  }
  return removed;
}
