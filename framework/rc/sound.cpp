// Sound effects and background music: plays the loaded sound slots with the volumes and
// on/off switches of the settings, and remembers which music was started last.
#include "framework/rc/sound.h"

#include "framework/application.h"
#include "platform/platform.h"

SoundSlot currentBgm{-1, SoundKind::None};

void ResetCurrentBgm() { currentBgm = SoundSlot{-1, SoundKind::None}; }

int PlaySe(SoundSlot& slot) {
  const auto& app = Framework::Application::GetInstance();
  if (!app.seEnabled) return 0;
  auto& platform = Platform::Get();
  // The kind is not consulted: a music handle is refused by the sound calls and stays silent.
  platform.SetSoundVolume(app.seVolume, slot.handle);
  platform.PlaySound(slot.handle, Platform::PlayBackground, true);
  return 0;
}

int ChangeBgm(SoundSlot* slot) {
  if (slot != nullptr && slot->handle == currentBgm.handle && slot->kind == currentBgm.kind) {
    RefreshBgmVolume();
    return 0;
  }

  auto& platform = Platform::Get();
  if (currentBgm.handle >= 0) {
    if (currentBgm.kind == SoundKind::Sound) {
      platform.StopSound(currentBgm.handle);
    } else if (currentBgm.kind == SoundKind::Music) {
      platform.StopMusic(currentBgm.handle);
    }
  }

  const auto& app = Framework::Application::GetInstance();
  if (slot == nullptr || !app.bgmEnabled) {
    ResetCurrentBgm();
    return 0;
  }

  switch (slot->kind) {
    case SoundKind::Sound:
      // Music stored as WAV or MP3 takes the setting as it is, like an effect.
      platform.SetSoundVolume(app.bgmVolume, slot->handle);
      platform.PlaySound(slot->handle, Platform::PlayLoop, true);
      break;
    case SoundKind::Music:
      platform.SetMusicVolume(ToMusicVolume(app.bgmVolume));
      platform.PlayMusic(slot->handle, Platform::PlayLoop);
      break;
    case SoundKind::None:
      break;
  }
  currentBgm = SoundSlot{slot->handle, slot->kind};
  return 0;
}

void RefreshBgmVolume() {
  if (currentBgm.handle == -1 || currentBgm.kind == SoundKind::None) return;
  const auto& app = Framework::Application::GetInstance();
  auto& platform = Platform::Get();
  if (currentBgm.kind == SoundKind::Sound) {
    platform.SetSoundVolume(app.bgmVolume, currentBgm.handle);
  } else if (currentBgm.kind == SoundKind::Music) {
    platform.SetMusicVolume(ToMusicVolume(app.bgmVolume));
  }
}

// Every audible setting lands in the upper quarter of the synthesizer's attenuation range
// (191..255), where the loudness steps are even; 0 stays silent.
int ToMusicVolume(int volume) {
  if (volume <= 0) return 0;
  if (volume > 256) return 255;
  return (volume + 1) / 4 + 191;
}
