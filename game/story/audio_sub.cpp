/*
 * Selects a clip's captions by spoken language and builds the terms their text is looked up by.
 * OnAfterLoad first drops captions without a positive span, so the lists GetSubCaptions hands out
 * afterwards hold only captions that can be shown.
 */
#include "game/story/audio_sub.h"

#include "engine/base/log.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(AudioSub, "Project.AudioSub", engine::Asset)

void AudioSub::SubCaption::DeclareFields(engine::Fields<SubCaption>& f) {
  f.Add("name", &SubCaption::name).Add("startTime", &SubCaption::startTime).Add("endTime", &SubCaption::endTime);
}

void AudioSub::SubLanguage::DeclareFields(engine::Fields<SubLanguage>& f) {
  f.Add("languageCode", &SubLanguage::languageCode).Add("captions", &SubLanguage::captions);
}

void AudioSub::DeclareFields(engine::Fields<AudioSub>& f) {
  f.Add("audioClipReference", &AudioSub::audioClipReference).Add("subs", &AudioSub::subs);
}

const std::vector<AudioSub::SubCaption>& AudioSub::GetSubCaptions(const std::string& speechLanguageCode) const {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::vector<SubCaption> kNone;
  for (const SubLanguage& language : subs)
    if (language.languageCode == speechLanguageCode) return language.captions;
  return subs.empty() ? kNone : subs.front().captions;
}

std::string AudioSub::CaptionTerm(const SubCaption& caption) const {
  // The clip reference goes in as stored, extension and slashes included: "Intro.wav" with caption
  // "Line1" gives "Voice/Intro.wav:Line1".
  return "Voice/" + audioClipReference + ":" + caption.name;
}

void AudioSub::OnAfterLoad() {
  for (SubLanguage& language : subs) {
    std::erase_if(language.captions, [&](const SubCaption& c) {
      if (c.endTime > c.startTime) return false;
      engine::Log::Warning("Caption '{0}' of '{1}' in '{2}' ends at {3} s, not after its start at {4} s: it is dropped",
                           c.name, language.languageCode, assetPath(), c.endTime, c.startTime);
      return true;
    });
  }
  // Only a warning: GetSubCaptions then returns its empty list, and AudioManager still plays the
  // clip because the asset itself exists.
  if (subs.empty())
    engine::Log::Warning("Captions '{0}' have no language: the voice-over '{1}' plays without captions", assetPath(),
                         audioClipReference);
}
