// The whole game started with --window on SDL's offscreen driver, played
// from key events pushed into SDL's queue whenever the program rests.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "apps/program_main.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "console/window/window_backend.h"
#include "game/shell/start_game.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/window/window_session.h"

using namespace twf::test;

namespace {

void push(const SDL_Event &event) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event *>(&event)), 1); }

void pushText(const char *utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  push(event);
}

void pushPress(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  push(event);
}

void pushClose() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  push(event);
}

bool screenShows(const std::string &text) {
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    if (console::headless::rowUtf8(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The score on the status line, blanks dropped ("" before play).
std::string scoreShown() {
  std::string line = console::headless::rowText(25);
  std::size_t at = line.find("Score :");
  if (at == std::string::npos) return "";
  std::string score;
  for (char ch : line.substr(at + 7)) {
    if (ch != ' ') score += ch;
  }
  return score;
}

int runGameWithWindowOption() {
  std::string name = "twfgame";
  std::string option = "--window";
  char *argv[] = {name.data(), option.data(), nullptr};
  twf::ProgramInfo info{"twfgame", "test", "", "", "Tarnwickfell", "tarnwickfell", "", ""};
  return twf::programMain(2, argv, info, {}, [](const twf::CommandLine &) { twf::startGame(); });
}

TEST(WindowGame, LevelOnesFirstPlanIsTakenFromKeyEventsAndClosingEndsTheGame) {
  useOffscreenDrivers();
  TempDir play;
  installDataFiles(play);
  play.write("level1.pic", shippedFile("level1.pic"));
  std::string highBefore = play.read("high");
  // The program decides its places itself: point them all at the scratch directory.
  ::setenv("TARNWICKFELL_DIR", play.path().c_str(), 1);

  enum class Stage { Menu, LevelNumber, Play, Closed } stage = Stage::Menu;
  std::string scoreWhenClosed;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  console::window::setRestHook([&] {
    if (stage == Stage::Closed) return;
    if (std::chrono::steady_clock::now() > deadline) {
      stage = Stage::Closed;
      pushClose();
      return;
    }
    switch (stage) {
      case Stage::Menu:
        if (screenShows("Please choose 1 - 5 :")) {
          pushText("1");
          stage = Stage::LevelNumber;
        }
        break;
      case Stage::LevelNumber:
        if (screenShows("Play Level Number:")) {
          pushText("1");
          pushPress(SDLK_RETURN);
          stage = Stage::Play;
        }
        break;
      case Stage::Play:
        if (scoreShown().empty()) break;
        if (scoreShown() == "50") {
          scoreWhenClosed = scoreShown();
          stage = Stage::Closed;
          pushClose();
          break;
        }
        // The enemies' tick drops the keys it reads, so Right goes on
        // being pressed until the plan is taken.
        pushPress(SDLK_RIGHT);
        break;
      case Stage::Closed:
        break;
    }
  });
  // As under nohup: the program then ends with a status instead of the
  // hang-up signal (which would end this test).
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGHUP, &ignore, &before);
  int status = runGameWithWindowOption();
  ::sigaction(SIGHUP, &before, nullptr);
  console::window::setRestHook({});
  ::unsetenv("TARNWICKFELL_DIR");
  console::setFileRoot("");

  EXPECT_EQ(scoreWhenClosed, "50") << "the first plan was not taken in time";
  EXPECT_EQ(status, 1) << "a closed window ends the program as a hang-up under nohup does";
  EXPECT_TRUE(console::window::windowWasClosed());
  EXPECT_EQ(play.read("high"), highBefore);
  EXPECT_EQ(play.read("level1.pic"), shippedFile("level1.pic"));
  int files = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(play.path())) ++files;
  EXPECT_EQ(files, 4) << "no file left behind";
}

// Closing the window ends the program by the hang-up signal, as closing
// its terminal does, once everything is written.
TEST(WindowGame, ClosingTheWindowEndsTheProgramAsAHangUpDoes) {
  useOffscreenDrivers();
  TempDir play;
  installDataFiles(play);
  std::string highBefore = play.read("high");
  pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::setenv("TARNWICKFELL_DIR", play.path().c_str(), 1);
    ::signal(SIGHUP, SIG_DFL);
    bool closed = false;
    console::window::setRestHook([&closed] {
      if (closed || !screenShows("Please choose 1 - 5 :")) return;
      closed = true;
      pushClose();
    });
    ::_exit(runGameWithWindowOption() == 1 ? 100 : 101);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  EXPECT_EQ(play.read("high"), highBefore);
}

}  // namespace
