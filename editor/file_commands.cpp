/*
 * Runs the load, save and path dialogs on row 1 and moves the level between the editor state and
 * its file. The dialogs share editFieldState and lastKey, and the commands return the Reentry that
 * says what to redraw. A missing file takes its own way: the error reaches handleEditorError,
 * which throws SaveTargetMissing during the existence check of a save and ResumeEditing otherwise.
 * Other file errors in loading and saving become a message, and editing goes on.
 */
#include "editor/file_commands.h"

#include "common/display.h"
#include "common/error_report.h"
#include "common/field_editor.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "common/screen_text.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "editor/state/editor_state.h"

namespace twf {
namespace {

const std::string LOAD_PROMPT = " Level Number to Load :";
const std::string SAVE_PROMPT = " Save as Level Number : ";
const std::string TITLE_PROMPT = "Screen Title (Enter if none) :                 ";
const std::string PATH_PROMPT = "Enter new path, or ESC :                        ";
const std::string OVERWRITE_QUESTION = " Level already exists.   Overwrite it (Y/N)  ?";
// The fields start behind their prompts, which begin at column 32: the save prompt has 24
// characters and ends at 55, so its number starts at 56.
constexpr int NUMBER_COL = 56;
constexpr int NUMBER_LAST_COL = 59;
constexpr int TITLE_COL = 62;
constexpr int TITLE_LAST_COL = 78;
constexpr int PATH_COL = 57;
constexpr int PATH_LAST_COL = 70;
constexpr int TITLE_AREA_COL = 10;
constexpr int FILE_MESSAGE_COL = 60;

void clearCommandLine() {
  console::setColor(display.textColor, 0);
  writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, std::string(COMMAND_LINE_TEXT.size(), ' '));
}

// Runs the editor's field editor on row 1 and returns the text; cancelled
// tells whether Esc ended it.
std::string editOnCommandLine(int firstCol, int lastCol, const std::string &text, int cursorCol,
                              bool digitsOnly, bool titleText = false) {
  // The field state is shared and keeps the values of the last dialog, so each setting is written
  // anew before the editor runs.
  editFieldState.fieldRow = COMMAND_LINE_ROW;
  editFieldState.firstCol = firstCol;
  editFieldState.lastCol = lastCol;
  editFieldState.cursorCol = cursorCol;
  editFieldState.editText = text;
  editFieldState.digitsOnly = digitsOnly;
  editFieldState.titleText = titleText;
  editFieldState.arrowsLeave = false;
  editFieldForEditor();
  return editFieldState.editText;
}

// Tells of the latest field edit only; Esc during an offer is reported as Offer::Cancelled
// instead.
bool cancelled() { return editFieldState.cancelled; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isTitleFirstChar(char c) { return TITLE_FIRST_CHARS.find(c) != std::string::npos; }

// Chosen can still come with an empty text, which the save command treats like a cancel.
enum class SaveNumber { Cancelled, Chosen };

// The number step of the save command; the number is left in text.
SaveNumber askSaveNumber(std::string &text) {
  clearCommandLine();
  writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, SAVE_PROMPT);
  writeAt(COMMAND_LINE_ROW, NUMBER_COL, editor.currentLevelText);
  text = editor.currentLevelText;
  if (!text.empty()) {
    // The current number is offered first: with "12" the cursor waits at column 58, Enter takes
    // the number, Esc cancels, and a digit starts a new one.
    Offer offer = offerThenEdit(NUMBER_COL + static_cast<int>(text.size()), isDigit);
    if (offer == Offer::Cancelled) return SaveNumber::Cancelled;
    if (offer == Offer::Taken) return SaveNumber::Chosen;
    if (offer == Offer::Restarted) {
      writeAt(COMMAND_LINE_ROW, NUMBER_COL, lastKey + "  ");
      text = lastKey;
      // The cursor column below is worked out from this text, so after one new digit it is 57,
      // right behind it.
      editor.currentLevelText = lastKey;
    }
  }
  text = editOnCommandLine(NUMBER_COL, NUMBER_LAST_COL, text,
                           NUMBER_COL + static_cast<int>(editor.currentLevelText.size()), true);
  return cancelled() ? SaveNumber::Cancelled : SaveNumber::Chosen;
}

// Opens the file for reading to learn whether it is there; a missing file
// reaches the error handler, which answers with SaveTargetMissing. Any
// other failure goes back to the save command.
bool levelFileExists(const std::string &name) {
  // Makes handleEditorError answer a missing file with SaveTargetMissing instead of its message.
  editor.checkingExistence = true;
  try {
    console::openInput(name);
  } catch (const console::ConsoleError &e) {
    if (e.number != console::ERR_FILE_NOT_FOUND) {
      // Cleared before the error leaves, or a later load of a missing file would be taken for this
      // check. On a missing file the handler clears it.
      editor.checkingExistence = false;
      throw;
    }
    try {
      console::handleError(e);
    } catch (const SaveTargetMissing &) {
      return false;
    }
    throw;  // the handler ends the program for every other error
  }
  // The file was opened only as a test, so it is closed again before the save goes on.
  console::closeFile();
  editor.checkingExistence = false;
  return true;
}

bool confirmOverwrite() {
  console::setColor(display.tileColor, 0);
  writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, OVERWRITE_QUESTION);
  // Only Y or N ends the question; other keys, Esc and Enter among them, are passed over.
  for (;;) {
    std::string key = console::pollKey();
    if (key == "y" || key == "Y") return true;
    if (key == "n" || key == "N") return false;
  }
}

// A file command that failed: the reason in the message style on the command
// line, and the level stays as it is.
Reentry reportFileFailure(const std::string &what, int errorNumber) {
  clearCommandLine();
  std::string text = what + errorScreenMessage(errorNumber) + " !!";
  // Cut to the 48 characters of the command line, columns 32 to 79, so that redrawing it covers
  // the whole message.
  showEditorMessage(COMMAND_LINE_COL, text.substr(0, COMMAND_LINE_TEXT.size()));
  return Reentry::Full;
}

}  // namespace

std::string editorLevelFileName(const std::string &numberText) {
  return editor.pathPrefix + levelFileName(numberText);
}

Reentry loadLevelCommand() {
  clearCommandLine();
  writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, LOAD_PROMPT);
  std::string number = editOnCommandLine(NUMBER_COL, NUMBER_LAST_COL, "", NUMBER_COL, true);
  // Esc and an empty number both leave the level as it is.
  if (cancelled() || number.empty()) return Reentry::Normal;
  Reentry reentry = Reentry::Normal;
  // Only a load that worked lets go of the file opened by path; from then on saving asks for a
  // number. After a failure the old file stays the target.
  if (loadLevelFile(editorLevelFileName(number), number, reentry)) editor.openedFile.clear();
  return reentry;
}

// Returns true only when the level was read, with reentry set for the caller's redraw. A missing
// file leaves as a ConsoleError, so callers must be ready for the handler's ResumeEditing.
bool loadLevelFile(const std::string &name, const std::string &number, Reentry &reentry) {
  reentry = Reentry::Normal;
  console::setColor(display.tileColor, 0);
  bool read = false;
  try {
    read = readLevelFileForEdit(name, editor.level, editor.enemyCount, [] {
      console::setColor(display.textColor, 0);
      // Blanks columns 10 to 31, the title and number area up to the command line.
      writeAt(COMMAND_LINE_ROW, TITLE_AREA_COL, std::string(22, ' '));
    });
  } catch (const LevelFileDamaged &) {
    showEditorMessage(FILE_MESSAGE_COL, "File is damaged !!!");
    reentry = Reentry::Full;
    return false;
  } catch (const console::ConsoleError &e) {
    if (e.number == console::ERR_FILE_NOT_FOUND) throw;  // the handler's "File Not Found !!!"
    reentry = reportFileFailure("Cannot load: ", e.number);
    return false;
  }
  if (!read) return false;
  editor.currentLevelText = number;
  showTitleAndNumber(editor.level.title);
  // The reader is given the level and the enemy count but not this flag, so it is derived from the
  // player's row, where 0 means no player.
  editor.playerPlaced = editor.level.playerRow != 0;
  return true;
}

Reentry saveLevelCommand() {
  // Goes round again only when overwriting is refused, which leads back to the number question.
  for (;;) {
    if (editor.level.playerRow == 0) {
      showEditorMessage(COMMAND_LINE_COL, "You forgot to put your man in !!");
      return Reentry::Normal;
    }
    if (editor.level.planCount == 0) {
      showEditorMessage(COMMAND_LINE_COL, console::cp437("You must put at least one '■' in !!"));
      return Reentry::Normal;
    }
    if (editor.enemyCount != MAX_ENEMIES) {
      showEditorMessage(COMMAND_LINE_COL, "You must have three enemies in level !!");
      return Reentry::Normal;
    }
    // A level opened by its path goes back to its file, under no number.
    std::string number = editor.currentLevelText;
    // The number is asked only when no file was opened by path; such a file is also written
    // without the overwrite question.
    if (editor.openedFile.empty() && (askSaveNumber(number) == SaveNumber::Cancelled || number.empty()))
      return Reentry::Normal;
    const bool toOpenedFile = !editor.openedFile.empty();
    std::string name = toOpenedFile ? editor.openedFile : editorLevelFileName(number);
    // A failing save leaves the level, its title and number as they were
    // and editing goes on; the file is written whole or not at all.
    const std::string titleBefore = editor.level.title;
    // The title for the file goes into a copy, because askTitle may return NO_TITLE while the
    // editor's own title holds something else.
    LevelData saved = editor.level;
    try {
      if (!toOpenedFile && levelFileExists(name) && !confirmOverwrite()) continue;
      // The title is asked before the file is opened, so that nothing is
      // written until the whole level is known.
      saved.title = askTitle();
      writeLevelFile(name, saved);
    } catch (const console::ConsoleError &e) {
      // askTitle may already have changed the editor's title before the write failed.
      editor.level.title = titleBefore;
      return reportFileFailure("Cannot save: ", e.number);
    }
    editor.currentLevelText = number;
    console::setColor(5, 0);
    // Wiped first because a shorter title would not cover the old one, and NO_TITLE writes nothing
    // at all.
    writeAt(COMMAND_LINE_ROW, TITLE_AREA_COL, std::string(21, ' '));
    showTitleAndNumber(saved.title);
    return Reentry::Normal;
  }
}

// Waits for one key behind a text already shown and sorts it. With Restarted, the caller finds the
// first character of the new text in lastKey.
Offer offerThenEdit(int col, bool (*fits)(char)) {
  editFieldState.fieldRow = COMMAND_LINE_ROW;
  editFieldState.cursorCol = col;
  cellUnderCursor = ' ';
  cursorGlyph = std::string(1, insertMode ? INSERT_CURSOR : OVERWRITE_CURSOR);
  waitKeyBlinking();
  if (lastKey == KEY_ENTER) return Offer::Taken;
  if (lastKey == KEY_ESC) return Offer::Cancelled;
  // Key strings longer than one character cannot start a text and count as Kept.
  if (lastKey.size() == 1 && fits(lastKey[0])) return Offer::Restarted;
  return Offer::Kept;
}

std::string askTitle() {
  std::string &title = editor.level.title;
  // The marker for no title must not be offered as text to edit.
  if (title == NO_TITLE) title.clear();
  console::setColor(display.textColor, 0);
  writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, TITLE_PROMPT);
  writeAt(COMMAND_LINE_ROW, TITLE_COL, title);
  std::string text = title;
  if (!title.empty()) {
    Offer offer = offerThenEdit(TITLE_COL + static_cast<int>(title.size()), isTitleFirstChar);
    // Esc does not stop the save; the level is written without a title.
    if (offer == Offer::Cancelled) return NO_TITLE;
    if (offer == Offer::Taken) return title;
    if (offer == Offer::Restarted) {
      // Blanks cover the rest of the old title: for one of 6 characters, the key and 5 blanks. The
      // size is at least 1 here, so the subtraction cannot wrap.
      writeAt(COMMAND_LINE_ROW, TITLE_COL, lastKey + std::string(title.size() - 1, ' '));
      text = lastKey;
      title = lastKey;
    }
  }
  title = editOnCommandLine(TITLE_COL, TITLE_LAST_COL, text, TITLE_COL + static_cast<int>(title.size()),
                            false, true);
  if (cancelled() || title.empty()) return NO_TITLE;
  return title;
}

Reentry enterPath() {
  console::setColor(15, 0);
  writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, PATH_PROMPT);
  std::string path = editOnCommandLine(PATH_COL, PATH_LAST_COL, "", PATH_COL, false);
  // Only Esc keeps the old prefix; an empty path is accepted as an entry. The prefix is used for
  // numbered level files, not for one opened by its path.
  if (!cancelled()) editor.pathPrefix = console::fromWorkingDirectory(path);
  return Reentry::Normal;
}

// Leaves by an exception for a missing file, so control returns to whoever called
// console::handleError with a catch for it. Any other error ends the program.
void handleEditorError(int errorNumber) {
  if (editor.checkingExistence && errorNumber == console::ERR_FILE_NOT_FOUND) {
    // Cleared before the throw, because levelFileExists returns from its catch without doing so.
    editor.checkingExistence = false;
    throw SaveTargetMissing{};
  }
  if (errorNumber == console::ERR_FILE_NOT_FOUND) {
    showEditorMessage(60, "File Not Found !!!");
    throw ResumeEditing{Reentry::Full};
  }
  showErrorAndEnd(errorNumber);
}

}  // namespace twf
