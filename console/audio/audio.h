// The speaker's tones through the machine's audio device. Only the terminal
// programs open a device; without one every call here is silent and cheap,
// so the programs behave the same with or without sound hardware.
#pragma once

namespace console::audio {

// Opens the default audio device (SDL_AUDIODRIVER picks another driver).
// Quiet: prints nothing, leaves the signal handlers and the signal mask of
// the calling thread alone. False when there is no usable device.
bool openAudio();
// Lets what is still sounding finish (briefly) and closes the device.
void closeAudio();
bool audioIsOpen();
int audioSampleRate();     // of the open device; 0 when closed
int audioBufferSamples();  // frames per device buffer; 0 when closed

// A square wave of this frequency for at least `seconds`. The caller keeps
// the time and calls stopTone() when it has passed; notes started one after
// another play back to back.
void startTone(double frequency, double seconds);
void stopTone();
// A short alert through the device; false when there is none (the caller
// rings the terminal bell instead). A tone started during it cuts it off.
bool playAlert();

}  // namespace console::audio
