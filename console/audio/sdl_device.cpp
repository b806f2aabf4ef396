// The audio device through SDL (audio subsystem only). SDL's callback runs
// on SDL's own thread; the voice is touched only with the device locked.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "console/audio/audio.h"
#include "console/audio/square_voice.h"
#include "console/host/quiet_stderr.h"

namespace console::audio {

namespace {

using console::QuietStderr;

constexpr int WANTED_RATE = 44100;
constexpr int WANTED_BUFFER = 512;      // about 12 ms: short enough for a tick
constexpr Uint32 DRAIN_LIMIT_MS = 400;  // an alert and two buffers fit

struct Device {
  SDL_AudioDeviceID id = 0;
  int sampleRate = 0;
  int bufferSamples = 0;
  SquareVoice voice;
  int idleBuffers = 0;  // whole buffers rendered silent in a row
};

Device device;

void fillBuffer(void *, Uint8 *stream, int length) {
  int count = length / static_cast<int>(sizeof(std::int16_t));
  renderVoice(device.voice, reinterpret_cast<std::int16_t *>(stream), count);
  device.idleBuffers = voiceIdle(device.voice) ? device.idleBuffers + 1 : 0;
}

void discardLog(void *, int, SDL_LogPriority, const char *) {}

// Threads inherit the signal mask of their creator: with every
// asynchronous signal blocked while SDL starts its threads, signals such as
// SIGWINCH, SIGINT and SIGTSTP keep reaching the program's own thread.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, fault);
    active_ = pthread_sigmask(SIG_BLOCK, &all, &saved_) == 0;
  }
  ~SignalsBlocked() {
    if (active_) pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SignalsBlocked(const SignalsBlocked &) = delete;
  SignalsBlocked &operator=(const SignalsBlocked &) = delete;

 private:
  sigset_t saved_;
  bool active_ = false;
};

class DeviceLock {
 public:
  DeviceLock() { SDL_LockAudioDevice(device.id); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device.id); }
  DeviceLock(const DeviceLock &) = delete;
  DeviceLock &operator=(const DeviceLock &) = delete;
};

// SDL's drivers in its own order, without the ones that only write files or
// discard the sound, and without ALSA when the kernel knows no sound card:
// failing there costs nothing, but shutting its device watcher down again
// can hold up the start by a tenth of a second.
std::string defaultDrivers() {
  std::ifstream cards("/proc/asound/cards");
  std::string firstLine;
  bool alsaHasCards =
      cards && std::getline(cards, firstLine) && firstLine.find("no soundcards") == std::string::npos;
  std::string list;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    std::string name = SDL_GetAudioDriver(i);
    if (name == "disk" || name == "dummy" || (name == "alsa" && !alsaHasCards)) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}

bool drained() {
  DeviceLock lock;
  return device.idleBuffers >= 2;  // the last sounding buffer has been written out
}

}  // namespace

bool openAudio() {
  if (device.id != 0) return true;
  SDL_LogSetOutputFunction(discardLog, nullptr);
  // The terminal program keeps its own SIGINT and SIGTERM behaviour.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tarnwickfell");

  const char *chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen == nullptr || *chosen == '\0') {
    std::string drivers = defaultDrivers();
    if (drivers.empty()) return false;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  }

  QuietStderr quiet;
  SignalsBlocked blocked;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SDL_Quit();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = WANTED_RATE;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = WANTED_BUFFER;
  wanted.callback = fillBuffer;
  SDL_AudioSpec obtained{};
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(
      nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (id == 0) {
    SDL_Quit();
    return false;
  }
  device.sampleRate = obtained.freq;
  device.bufferSamples = obtained.samples;
  resetVoice(device.voice, obtained.freq);
  device.idleBuffers = 0;
  device.id = id;  // the callback cannot run before the device is unpaused
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void closeAudio() {
  if (device.id == 0) return;
  {
    // An alert is often the last thing a program does before it ends: let
    // it sound out too.
    DeviceLock lock;
    releaseNotes(device.voice);
  }
  Uint32 start = SDL_GetTicks();
  while (!drained() && SDL_GetTicks() - start < DRAIN_LIMIT_MS) SDL_Delay(2);

  QuietStderr quiet;
  SDL_CloseAudioDevice(device.id);
  SDL_Quit();
  device = Device{};
}

bool audioIsOpen() { return device.id != 0; }
int audioSampleRate() { return device.sampleRate; }
int audioBufferSamples() { return device.bufferSamples; }

void startTone(double frequency, double seconds) {
  if (device.id == 0) return;
  DeviceLock lock;
  startNote(device.voice, frequency, seconds);
}

void stopTone() {
  if (device.id == 0) return;
  DeviceLock lock;
  releaseNotes(device.voice);
}

bool playAlert() {
  if (device.id == 0) return false;
  DeviceLock lock;
  startNote(device.voice, ALERT_FREQUENCY, ALERT_SECONDS, true);
  releaseNotes(device.voice);
  return true;
}

}  // namespace console::audio
