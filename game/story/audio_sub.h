#pragma once
// AudioSub: the captions of one voice-over clip, timed per spoken language. A caption's text is the
// localisation term "Voice/<clip reference>:<caption name>".

#include <string>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

class AudioSub : public engine::Asset {
  PF_OBJECT(AudioSub, engine::Asset)

 public:
  struct SubCaption {
    std::string name;
    float startTime = 0, endTime = 0;  // seconds into the clip
    static void DeclareFields(engine::Fields<SubCaption>& f);
  };
  struct SubLanguage {
    std::string languageCode;  // the speech language's name, as the game manager holds it
    std::vector<SubCaption> captions;
    static void DeclareFields(engine::Fields<SubLanguage>& f);
  };

  std::string audioClipReference;
  std::vector<SubLanguage> subs;

  // The captions of the language, else the first language's; none when there is no language.
  const std::vector<SubCaption>& GetSubCaptions(const std::string& speechLanguageCode) const;
  // "Voice/" + clip reference + ":" + caption name.
  std::string CaptionTerm(const SubCaption& caption) const;

  // A caption whose span is empty or reversed is dropped with a warning naming the file.
  void OnAfterLoad() override;
  static void DeclareFields(engine::Fields<AudioSub>& f);
};
