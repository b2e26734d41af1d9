// The launch steps that touch the store, the audio player and the globals. The application class
// runs them in order between fitting the window and running the loading screen.
#pragma once

// On the first launch of an installation ("First_Time" reads false): "_Language_Code" = 1,
// "First_Time_Call", "First_Time_Open", "First_Time", "SoundOn", "MusicOn" = true, in that order,
// then one flush. Later launches write none of them, so the player's choices survive.
void Write_First_Run_Keys();

// Every launch: "UNLOCK_PUPPY1..4" = true, true, false, true, then one flush. Puppy 3 is locked
// again at each start however it was unlocked before.
void Write_Puppy_Unlock_Keys();

// Start "MainBgSound.mp3" looping; music volume 0.05 when "MusicOn" else 0, effects volume 1.0
// when "SoundOn" else 0.001 (a quiet but real volume).
void Start_Launch_Audio();

// Max_Side_Thumb[1..6] = 12, 12, 5, 12, 16, 8; IS_FULL_AD cleared; JSON_NAME[1..4] named.
void Set_Launch_Globals();
