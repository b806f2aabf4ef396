// Text console services: an 80x25 screen of code page 437 cells that can be
// read back, a keyboard of key strings, a speaker, a clock in 1/18.2 s steps,
// line-oriented files and program hand-over. Game code sees only this header;
// a backend (terminal or headless) shows the screen and supplies keys, time
// and sound.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace console {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;
inline constexpr double CLOCK_STEPS_PER_SECOND = 18.2;
inline constexpr int BLINK_BIT = 16;

// Console error numbers (the classic BASIC run-time numbers).
inline constexpr int ERR_ILLEGAL_FUNCTION_CALL = 5;
inline constexpr int ERR_OUT_OF_MEMORY = 7;
inline constexpr int ERR_BAD_FILE_NUMBER = 52;
inline constexpr int ERR_FILE_NOT_FOUND = 53;
inline constexpr int ERR_FILE_ALREADY_OPEN = 55;
inline constexpr int ERR_DEVICE_IO = 57;
inline constexpr int ERR_DISK_FULL = 61;
inline constexpr int ERR_INPUT_PAST_END = 62;
inline constexpr int ERR_BAD_FILE_NAME = 64;
inline constexpr int ERR_PERMISSION_DENIED = 70;
inline constexpr int ERR_PATH_FILE_ACCESS = 75;
inline constexpr int ERR_PATH_NOT_FOUND = 76;

// A failing console operation throws this; the program's screen loop hands
// it to handleError(), which runs the installed handler.
struct ConsoleError : std::runtime_error {
  ConsoleError(int errorNumber, const std::string &detail);
  int number;
  std::string detail;  // the file or operation, for the default report
};

// endProgram() and runProgram() unwind to main() with this; main() restores
// the terminal and then exits or starts the next program.
struct ProgramEnded {
  int exitStatus = 0;
  std::string nextProgram;  // full path to exec, empty to just exit
  // The program did not end by itself: what it was shown on went away (the
  // window closed, the terminal's input ended).
  bool cutOff = false;
};

// One screen cell: code page 437 byte, foreground 0-31 (16-31 blinking),
// background 0-7.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell &) const = default;
};

struct ScreenModel {
  Cell cells[SCREEN_ROWS][SCREEN_COLS];
  int cursorRow = 1;  // 1-based
  int cursorCol = 1;
  bool wrapPending = false;  // last write filled column 80
  bool cursorVisible = true;
  int fg = 7;
  int bg = 0;
};

// The screen as the program has drawn it (for backends and tests).
const ScreenModel &screen();

// Screen.
void setCursor(int row, int col);
void showCursor(bool on);
void setColor(int fg, int bg);
void clearScreen();
void writeText(const std::string &text);
void writeLine(const std::string &text);
int readCell(int row, int col);       // character code; 0 outside the screen
int readCellColor(int row, int col);  // fg (0-15) + 16*bg, +128 when blinking
void setVideoMode(int mode);
void hideKeyLine();

// Keyboard. A key string is one character, or "\0" followed by a scan code.
std::string pollKey();
void flushKeys();
void setFunctionKey(int n, const std::string &text);

// The mouse, for the level editor. A pointer event comes as a key string of
// its own: "\0", MOUSE_MARK, the action, the screen row and column.
inline constexpr char MOUSE_MARK = '\xff';
enum class MouseAction : std::uint8_t { Press = 1, Drag, Release, RightPress, WheelUp, WheelDown };
struct MouseEvent {
  MouseAction action = MouseAction::Press;
  int row = 0, col = 0;  // 1-25, 1-80
};
std::string mouseKey(MouseAction action, int row, int col);
// False for a key string that is no pointer event on the screen.
bool readMouseKey(const std::string &key, MouseEvent &event);
// The program takes Ctrl+Y, Ctrl+Z and the mouse for itself: the terminal's
// suspend key stops suspending it while it runs (a SIGTSTP from elsewhere
// still does), and the backend reports the pointer.
void takeEditingInput();
// Whether pollKey hands pointer events over; events that come while it
// does not are dropped. Off at start.
void acceptMouse(bool on);

// Sound: tone() takes its duration on the console clock.
void tone(double frequency, double ticks);
void beep();

// Clock: seconds since local midnight in steps of 1/18.2 s.
double clockSeconds();

// Random numbers.
void seedRandom(double seed);
double randomUnit();  // uniform in [0, 1)

// BIOS data area; only the equipment byte (64, 16) is meaningful.
int readBiosByte(int segment, int offset);

// Files: one open at a time. Names are relative to the file root (the
// current directory unless the program or a test set another); reads may
// fall back to the shipped files (console/files/file_places.h).
// A file longer than no program's file is refused with ERR_OUT_OF_MEMORY,
// anything but a plain file (a device, a pipe) with ERR_PATH_FILE_ACCESS.
inline constexpr long long MAX_INPUT_BYTES = 1024 * 1024;
void openInput(const std::string &name);
void openOutput(const std::string &name);  // replaces the file on closeFile()
std::string readField();
std::string readLine();
void writeRecord(const std::string &text);
void closeFile();
bool fileIsOpen();
void setFileRoot(const std::string &directory);

// Keeps other programs from updating a file while this one reads it again
// and writes it back: an exclusive advisory lock on the file the name
// stands for, waited for (a few seconds at most), held while the lock lives (and never past the
// program). A file that is not there, or cannot be opened, is not locked;
// a replay locks nothing. Kept storage with a lock of its own (file_places.h)
// is locked as well, whether or not the file is there.
class FileUpdateLock {
 public:
  explicit FileUpdateLock(const std::string &name);
  // Waits a few seconds of the console's time at most for a lock another
  // program holds (anyone who may read the file may hold one for ever),
  // then goes on without it: held() is false. Meanwhile the screen shows
  // what showWaiting draws; afterwards it is as it was.
  FileUpdateLock(const std::string &name, const std::function<void()> &showWaiting);
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock &) = delete;
  FileUpdateLock &operator=(const FileUpdateLock &) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;  // where the name leads, for kept storage's lock
};

// Program hand-over. Both unwind with ProgramEnded; runProgram raises error
// 53 first when the named program is missing.
[[noreturn]] void runProgram(const std::string &name);
// A program that ends on an error passes a non-zero status.
[[noreturn]] void endProgram(int exitStatus = 0);
void setProgramDirectory(const std::string &directory);

// Errors: one installed handler per program.
using ErrorHandler = std::function<void(int errorNumber)>;
void onError(ErrorHandler handler);  // an empty handler uninstalls
bool errorHandlerInstalled();
[[noreturn]] void raiseError(int errorNumber, const std::string &detail);
// Runs the installed handler for e. With no handler, or when the handler
// itself fails, shows the console's own report and ends the program.
// The handler normally transfers control by throwing; if it returns, so
// does this.
void handleError(const ConsoleError &e);
// The console's own report: remembered for the terminal to print after the
// screen is restored, then ProgramEnded with status 1.
[[noreturn]] void reportAndEnd(const ConsoleError &e);
const std::string &finalReport();

// Numbers as text.
std::string numberText(double value);    // " 12", "-3", " .05"
std::string numberOutput(double value);  // numberText + one space
double numberFromText(const std::string &text);
float toSingle(double value);  // rounds to single precision
long roundHalfEven(double value);

// UTF-8 <-> code page 437, for literals in source and for display.
std::string cp437(const std::string &utf8);
std::string utf8FromCp437(const std::string &cp437Text);
char32_t unicodeOfCp437(std::uint8_t code);
// Appends a character of the basic plane as UTF-8 (others append nothing).
void appendUtf8(std::string &out, char32_t c);

// Key strings.
inline std::string extendedKey(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
inline bool isExtendedKey(const std::string &key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace console
