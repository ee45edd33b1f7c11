#pragma once
// SaveFiles: the settings file's name and the writes that never lose what was there. A write goes
// to a temporary file beside the target, is synced, keeps the previous file as "<name>.backup" and
// is renamed over the target, so a crash at any point leaves the old or the new file whole.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SaveFiles {
  using Bytes = std::vector<uint8_t>;

  // "settings.save", or "settings<id>.save" for a signed-in player; an id that is empty, longer
  // than 64 or holds a character outside [A-Za-z0-9_-] is written as its hex SHA-256, so no id can
  // reach outside the folder or make a name the file system refuses.
  static std::string SettingsFileName(const std::optional<std::string>& playerId);
  // The id as it may stand in a file name (itself, or its hex SHA-256).
  static std::string FileSafeId(const std::string& id);
  static std::string BackupPath(const std::string& path) { return path + ".backup"; }

  // Writes `bytes` over `path` (creating its folder); an empty text is refused. False with the
  // reason in `error`, naming the file; the file at `path` is then as it was.
  static bool WriteAtomically(const std::string& path, const Bytes& bytes, std::string& error);
  // Removes, in `folder` and the folders down to `depth` levels below it, the temporary files of
  // writes that never finished: those of this process and of processes that no longer run (a
  // live one's may be its write under way). How many went; a folder that can't be read is named in
  // `error`.
  static int RemoveStaleTemporaries(const std::string& folder, int depth, std::string& error);
  // The whole file; none when there is no file; none with `error` set when it can't be read.
  static std::optional<Bytes> Read(const std::string& path, std::string& error);
};
