// The programs' windows on a real X server (Xvfb, when it is installed):
// the class and title the desktop knows each by, the same class as its
// launcher's StartupWMClass; a window destroyed by another client (as
// `xdotool windowclose` does, with no window manager) ending the program
// as a hang-up does, with no X error; and the picture drawn to the size
// the window really has when a window manager refuses a shrink.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/run_journals.h"
#include "console/console.h"
#include "console/window/window_backend.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"

// Last: Xlib's macros (None, Bool ...) would clash with the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using twf::test::installDataFiles;
using twf::test::TempDir;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(20);
constexpr auto LOOK_AGAIN = std::chrono::milliseconds(20);

std::string sourceFile(const std::string &name) {
  std::ifstream in(std::filesystem::path(TWF_SOURCE_TREE) / name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool onPath(const std::string &program) {
  const char *path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// An X server of its own on a free display, for one test.
class XServer {
 public:
  XServer() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    char ch = 0;
    while (::read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
    ::close(ready[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
  }
  ~XServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer &) = delete;
  XServer &operator=(const XServer &) = delete;
  Display *display() const { return display_; }
  const std::string &name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display *display_ = nullptr;
};

// A program built beside the tests, in a window on that server, its
// stderr kept in the scratch directory.
pid_t startInWindow(const XServer &x, const TempDir &play, const std::string &program,
                    const std::vector<std::string> &more = {}) {
  pid_t child = ::fork();
  if (child != 0) return child;
  ::setenv("DISPLAY", x.name().c_str(), 1);
  ::setenv("TARNWICKFELL_DIR", play.path().c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("TWF_WINDOW");
  ::signal(SIGHUP, SIG_DFL);
  int err = ::open(play.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(err, STDERR_FILENO);
  if (::chdir(play.path().c_str()) != 0) ::_exit(126);
  std::string path = std::string(TWF_BUILD_TREE) + "/" + program;
  std::vector<std::string> words = {path, "--window"};
  words.insert(words.end(), more.begin(), more.end());
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}

struct Found {
  Window window = 0;
  std::string instance;
  std::string windowClass;
  std::string title;
};

// The first top-level window that has a class, once it is shown.
Found waitForWindow(Display *display) {
  Found found;
  for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;
       std::this_thread::sleep_for(LOOK_AGAIN)) {
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) continue;
    for (unsigned i = 0; i < count && found.window == 0; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
        continue;
      XClassHint hint{};
      if (XGetClassHint(display, children[i], &hint) == 0) continue;
      found.window = children[i];
      found.instance = hint.res_name != nullptr ? hint.res_name : "";
      found.windowClass = hint.res_class != nullptr ? hint.res_class : "";
      XFree(hint.res_name);
      XFree(hint.res_class);
      char *name = nullptr;
      if (XFetchName(display, children[i], &name) != 0 && name != nullptr) found.title = name;
      XFree(name);
    }
    XFree(children);
    if (found.window != 0) break;
  }
  return found;
}

// The child's wait status, or -1 if it is still running after the patience.
int waitForEnd(pid_t child) {
  for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;
       std::this_thread::sleep_for(LOOK_AGAIN)) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return status;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

std::string launcherLine(const std::string &desktopFile, const std::string &key) {
  std::stringstream lines(sourceFile("packaging/" + desktopFile));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

TEST(XWindow, EachProgramIsKnownByItsLaunchersClassAndEndsAsAHangUpWhenDestroyedFromOutside) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  struct Case {
    const char *program;
    const char *launcher;
    const char *title;
  } cases[] = {
      {"twfgame", "tarnwickfell.desktop", "Tarnwickfell"},
      {"twfmake", "tarnwickfell-editor.desktop", "Tarnwickfell Level Editor"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "Xvfb did not start";
    TempDir play;
    installDataFiles(play);
    pid_t child = startInWindow(x, play, c.program);
    ASSERT_GT(child, 0);
    Found found = waitForWindow(x.display());
    if (found.window == 0) {
      waitForEnd(child);
      FAIL() << "no window appeared; stderr: " << play.read("stderr");
    }
    std::string launcherClass = launcherLine(c.launcher, "StartupWMClass");
    EXPECT_FALSE(launcherClass.empty()) << c.launcher << " names no StartupWMClass";
    EXPECT_EQ(found.windowClass, launcherClass);
    EXPECT_EQ(found.instance, launcherClass);
    EXPECT_EQ(found.title, c.title);
    EXPECT_EQ(launcherLine(c.launcher, "Name"), c.title);

    XDestroyWindow(x.display(), found.window);
    XSync(x.display(), False);
    int status = waitForEnd(child);
    std::string err = play.read("stderr");
    ASSERT_NE(status, -1) << "still running with its window gone";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP)
        << "wait status " << status << " (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
        << "); stderr: " << err;
    EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
  }
}

// A window manager of a few lines in a child process: it maps windows,
// puts one in full screen when asked (the whole screen, as such managers
// do) and refuses every other change of size, answering with the size the
// window keeps.
pid_t startRefusingWindowManager(const XServer &x) {
  pid_t child = ::fork();
  if (child != 0) return child;
  Display *d = XOpenDisplay(x.name().c_str());
  if (d == nullptr) ::_exit(1);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
  Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom both[] = {state, full};
  XChangeProperty(d, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(both),
                  2);
  Window own = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  for (Window w : {root, own}) {
    XChangeProperty(d, w, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&own), 1);
  }
  XChangeProperty(d, own, name, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char *>("refuser"),
                  7);
  XSync(d, False);
  int width = DisplayWidth(d, DefaultScreen(d));
  int height = DisplayHeight(d, DefaultScreen(d));
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapRequest) {
      XMapWindow(d, e.xmaprequest.window);
      XSetInputFocus(d, e.xmaprequest.window, RevertToPointerRoot, CurrentTime);
    } else if (e.type == ConfigureRequest) {
      XWindowAttributes a{};
      XGetWindowAttributes(d, e.xconfigurerequest.window, &a);
      XEvent told{};
      told.xconfigure.type = ConfigureNotify;
      told.xconfigure.event = told.xconfigure.window = e.xconfigurerequest.window;
      told.xconfigure.x = a.x;
      told.xconfigure.y = a.y;
      told.xconfigure.width = a.width;
      told.xconfigure.height = a.height;
      XSendEvent(d, e.xconfigurerequest.window, False, StructureNotifyMask, &told);
    } else if (e.type == ClientMessage && e.xclient.message_type == state) {
      long action = e.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
      bool on = action == 1 || action == 2;
      XChangeProperty(d, e.xclient.window, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(&full), on ? 1 : 0);
      if (on)
        XMoveResizeWindow(d, e.xclient.window, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
    }
    XFlush(d);
  }
}

void pushAltEnter() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  event.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&event);
}

// Runs the window's event handling until the condition holds or the
// patience ends.
template <typename Condition>
bool handleEventsUntil(Condition done) {
  for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;) {
    console::window::windowBackend().idle(0.02);
    if (done()) return true;
  }
  return false;
}

// Full screen (the whole screen) and back: the manager refuses the
// window's shrink to its own size, and the picture is drawn to the size
// the window keeps, not cut to the size asked for.
// A key pressed in the window, as the server sends it to the program.
void press(Display *display, Window window, KeySym symbol) {
  for (int type : {KeyPress, KeyRelease}) {
    XKeyEvent key{};
    key.type = type;
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.keycode = XKeysymToKeycode(display, symbol);
    key.same_screen = True;
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent *>(&key));
  }
  XFlush(display);
}

// The journal in the directory once it holds text, or "".
std::string journalHolding(const TempDir &play, const std::string &text) {
  for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;
       std::this_thread::sleep_for(LOOK_AGAIN)) {
    for (const auto &entry : std::filesystem::directory_iterator(play.path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind("journal-", 0) == 0 && play.read(name).find(text) != std::string::npos) return name;
    }
  }
  return "";
}

// Closing the window cuts the run off: its journal stays, held by nobody,
// for the next start to offer, and it replays in step to the cut.
TEST(XWindow, AGameWhoseWindowIsClosedInPlayLeavesItsRunToBeOffered) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  XServer x;
  ASSERT_NE(x.display(), nullptr) << "Xvfb did not start";
  TempDir play;
  installDataFiles(play);
  play.write("level1.pic", twf::test::shippedFile("level1.pic"));
  pid_t child = startInWindow(x, play, "twfgame");
  ASSERT_GT(child, 0);
  Found found = waitForWindow(x.display());
  ASSERT_NE(found.window, 0u) << play.read("stderr");
  // 1 at the menu, then level 1 and Enter: the level's read reaches the
  // journal as the level starts.
  ASSERT_FALSE(journalHolding(play, "errors.doc+").empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  press(x.display(), found.window, XK_1);
  ASSERT_FALSE(journalHolding(play, "k49@").empty()) << play.read("stderr");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  press(x.display(), found.window, XK_1);
  press(x.display(), found.window, XK_Return);
  const std::string journal = journalHolding(play, "level1.pic+");
  ASSERT_FALSE(journal.empty()) << "no journal read the level";
  XDestroyWindow(x.display(), found.window);
  XSync(x.display(), False);
  int status = waitForEnd(child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status << play.read("stderr");

  twf::RunJournal cut;
  ASSERT_TRUE(twf::findCutOffRun(play.path(), cut));
  EXPECT_EQ(std::filesystem::path(cut.path).filename().string(), journal);
  EXPECT_EQ(cut.program, "twfgame");
  twf::releaseRunJournal(cut);
  std::string check =
      std::string(TWF_BUILD_TREE) + "/twfgame --replay " + play.file(journal) + " --check 2>&1";
  std::FILE *pipe = ::popen(check.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) said += buffer;
  ::pclose(pipe);
  EXPECT_NE(said.find("the recorded run was cut off there"), std::string::npos) << said;
  EXPECT_EQ(said.find("out of step"), std::string::npos) << said;
}

TEST(XWindow, ARefusedShrinkLeavesThePictureWhole) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  XServer x;
  ASSERT_NE(x.display(), nullptr) << "Xvfb did not start";
  pid_t manager = startRefusingWindowManager(x);
  ASSERT_GT(manager, 0);
  ::setenv("DISPLAY", x.name().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  bool opened = console::window::openWindow({"test", "tarnwickfell-test"},
                                            console::window::WindowPlace{0, 0, 720, 400, false});
  if (opened) {
    console::installBackend(&console::window::windowBackend());
    console::resetConsoleState();
    Found shown = waitForWindow(x.display());
    ASSERT_NE(shown.window, 0u);
    auto realSize = [&] {
      XWindowAttributes a{};
      XGetWindowAttributes(x.display(), shown.window, &a);
      return std::pair{a.width, a.height};
    };
    auto drawnSize = [] {
      int width = 0;
      int height = 0;
      console::window::readWindowPixels(width, height);
      return std::pair{width, height};
    };
    pushAltEnter();
    EXPECT_TRUE(handleEventsUntil([&] { return realSize() == std::pair{1280, 800}; })) << "no full screen";
    pushAltEnter();
    // The manager's refusal comes back at once; SDL has given up waiting
    // for another answer once the window is drawn again.
    handleEventsUntil([&] { return drawnSize() == realSize(); });
    EXPECT_EQ(realSize(), (std::pair{1280, 800})) << "the manager let the window shrink";
    EXPECT_EQ(drawnSize(), realSize()) << "the picture is drawn to another size than the window's";
    console::window::windowBackend().shutdown(console::screen(), "");
    console::installBackend(nullptr);
    console::resetConsoleState();
  }
  ::kill(manager, SIGTERM);
  ::waitpid(manager, nullptr, 0);
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("DISPLAY");
  ASSERT_TRUE(opened);
}

}  // namespace
