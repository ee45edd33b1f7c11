/*
 * Turns slots and settings into YAML text and back, through one writing and one reading template
 * that the public functions share. A read passes its checks in a fixed order: size, UTF-8, control
 * characters, YAML syntax, a map at the root, then the fields; the first failure ends it with its
 * reason. Slots are then checked for their version as well. Warnings are appended to the caller's
 * list, so one list can gather those of several calls.
 */
#include "game/save/save_serializer.h"

#include "engine/base/format.h"
#include "engine/serialize/scene_io.h"

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // text is refused before s[i + k] reads past it.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point for each number of continuation bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong; E2 82 AC decodes to 0x20AC, above 0x800, and passes.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Gives a view into the caller's bytes, not a copy. NULs between other bytes stay, and ReadRecord
// refuses them as control characters.
std::string_view TrimNuls(std::string_view s) {
  while (!s.empty() && s.front() == '\0') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
  return s;
}

template <class T>
std::string WriteRecord(const T& record, std::vector<std::string>& warnings) {
  SaveYaml::Writer writer;
  std::string text(TrimNuls(SaveYaml::WriteDocument(record, writer)));
  warnings.insert(warnings.end(), writer.warnings.begin(), writer.warnings.end());
  return text + "\n";
}

template <class T>
bool ReadRecord(std::string_view bytes, const std::string& source, T& out, std::string& error,
                std::vector<std::string>& warnings) {
  out = T{};
  const std::string_view text = TrimNuls(bytes);
  if (text.size() > SaveSerializer::kMaxTextBytes) {
    error = engine::Format("{0}: {1} bytes, more than the {2} a save may have", source, text.size(),
                           SaveSerializer::kMaxTextBytes);
    return false;
  }
  if (!IsUtf8(text)) {
    error = engine::Format("{0}: not UTF-8 text", source);
    return false;
  }
  // YAML allows no raw control character but tab and line ends (the writer escapes them): the
  // reader would take some of them into a value that then does not write out the same.
  for (size_t at = 0; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) {
      // The offset counts from the trimmed text, so leading NULs are not included in it.
      error = engine::Format("{0}: a control character (byte {1}) at offset {2}", source, int(c), at);
      return false;
    }
  }
  YAML::Node root;
  if (!engine::ParseYaml(std::string(text), source, root, error)) return false;
  if (!root.IsMap()) {
    error = engine::Format("{0}: not a map of the record's fields", source);
    return false;
  }
  SaveYaml::Reader reader;
  // Filled apart from `out`, so a refusal halfway through the fields leaves `out` as the fresh
  // record set at the top.
  T read;
  bool ok = false;
  try {
    ok = SaveYaml::Read(root, read, reader, "");
  } catch (const YAML::Exception& e) {
    // A throw leaves `ok` false, so it is reported the same way as a Read that returned false.
    reader.Fail("", e.what());
  }
  if (!ok) {
    error = engine::Format("{0}: {1}", source, reader.error);
    return false;
  }
  for (const std::string& w : reader.warnings) warnings.push_back(engine::Format("{0}: {1}", source, w));
  out = std::move(read);
  return true;
}

}  // namespace

std::string SaveSerializer::Write(const SaveRecords::SaveSlot& slot, std::vector<std::string>& warnings) {
  return WriteRecord(slot, warnings);
}

std::string SaveSerializer::Write(const SaveRecords::GameSettings& settings, std::vector<std::string>& warnings) {
  return WriteRecord(settings, warnings);
}

bool SaveSerializer::Read(std::string_view text, const std::string& source, SaveRecords::SaveSlot& out,
                          std::string& error, std::vector<std::string>& warnings) {
  if (!ReadRecord(text, source, out, error, warnings)) return false;
  // Tested only after the whole record was read: a slot of another version whose fields don't fit
  // is refused with the field's error instead, and `out` is then a fresh record.
  if (out.version != SaveRecords::kSlotVersion) {
    error = engine::Format("{0}: a slot of version '{1}', not {2}", source, out.version, SaveRecords::kSlotVersion);
    out.valid = false;
    return false;
  }
  return true;
}

bool SaveSerializer::Read(std::string_view text, const std::string& source, SaveRecords::GameSettings& out,
                          std::string& error, std::vector<std::string>& warnings) {
  return ReadRecord(text, source, out, error, warnings);
}
