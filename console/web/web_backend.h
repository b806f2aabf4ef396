// The console backend in a browser page: the screen drawn on a canvas with
// the VGA font and colours, keys from the page's keydown events, tones
// through Web Audio, rests that give the page back to the browser (Asyncify).
// Only console/web sees the browser.
#pragma once

#include <functional>
#include <string>

#include "console/backend.h"

namespace console::web {

Backend &webBackend();

// What the page asked for with its buttons, a dropped recording or the
// address; the program running is ended (as by a hand-over) to make way.
enum class PageRequest { None, Game, Introduction, Watch, PlayLevel };
struct Request {
  PageRequest kind = PageRequest::None;
  std::string path;  // Watch: the recording, put in the file system; PlayLevel: the level file
};
// Whether a recording the page was given at path can be watched: "" or the
// reason it cannot. A refused recording is not watched; the page shows the
// reason, and the program running goes on as it was.
void setWatchCheck(std::function<std::string(const std::string &path)> check);
// The request at the page's start (the address), waiting for a recording
// named by ?replay=URL to arrive. A recording to watch is put at watchPath
// once it is accepted (the page gives it elsewhere first).
Request firstRequest(const std::string &watchPath);
Request takeRequest();
// A parameter of the page's address ("" when it has none).
std::string pageQuery(const std::string &name);
// A level the address brought (?level=, the page decoded it into a file):
// whether it can be played, and the level file it is kept as from then
// on. When it cannot, the page says so and the game starts as usual.
void setSharedLevelCheck(std::function<std::string(const std::string &path)> keep);

// Rests until the page asks for something (after a program has ended).
Request waitForRequest();
// Whether requests end the running program (only while one runs).
void setProgramRunning(bool running);

// Tells the page which program runs ("" for none), for the controls it shows.
void showProgram(const std::string &name, bool watching);

// Tells the page where the running program's recording is, for its
// "save" button.
void offerRecording(const std::string &path, const std::string &program);

}  // namespace console::web
