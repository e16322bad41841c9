// Sound effects and background music: the only ways the scenes make sound.
#pragma once

#include "framework/rc/resources.h"

extern SoundSlot currentBgm;

int PlaySe(SoundSlot& slot);
// Makes slot the looping music (null stops the music); a slot already playing goes on.
int ChangeBgm(SoundSlot* slot);
void RefreshBgmVolume();
int ToMusicVolume(int volume);
// Forgets the music started last (handle -1, kind None), as at program start.
void ResetCurrentBgm();
