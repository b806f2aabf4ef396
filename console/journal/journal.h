// A journal of everything a program receives through the console: keys,
// clock readings, random seeds and draws, the bytes of the files it reads,
// the outcome of its writes and hand-overs, the BIOS byte. Recorded, it is
// written as the run goes; replayed, the console answers from it instead of
// the keyboard, the clock and the disk, so the run happens again exactly.
//
// It stands in front of the console's live services (console/services.h)
// while it records or replays: it answers what the program asked and asks
// the live services where there is real work to do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/journal/journal_format.h"
#include "console/journal/replay_options.h"

namespace console::journal {

// What the next recording or kept journal holds as the run's start (the
// options that change what the run does), so that a replay runs with the
// same; kept until set again.
void setRunStart(RunStart start);
// The start the recording being replayed holds; false when it holds none
// (one made before recordings held their start).
bool recordedStart(RunStart &start);

// Starts recording into path (created or emptied). False with a message
// when the file cannot be written.
bool startRecording(const std::string &path, const std::string &program, const std::string &version,
                    std::string &message);

// A run's kept journal (the one that brings a cut-off run back): records
// into fd, a new empty file the caller made and locked, as startRecording
// does, and syncs it to the disk at most once a second. The journal owns fd
// from now on and closes it when it stops.
bool startKeptJournal(int fd, const std::string &program, const std::string &version, std::string &message);

// How a kept journal reaches the disk, at most once a second after a key
// or a file read: fdatasync unless set (the page keeps the file in its
// storage).
void setKeptJournalSync(std::function<void()> sync);

// Brings back a run that was cut off. text is its journal, up to its last
// line end; fd (open for writing, locked, owned by the journal from now
// on) holds the same bytes. The run replays from text at full speed,
// writing nothing but a scratch copy; at the program's first call past the
// journal's last whole event, caughtUp runs (it may end the run by
// throwing), and the run goes on live from there: its clock goes on from
// the journal's, a file write the journal ends in the middle of is made
// for real, and the journal grows in fd from its last whole event. False
// with a message when text is no journal of program or of another version
// (fd is then still the caller's).
bool startResume(int fd, std::string text, const std::string &program, const std::string &version,
                 std::function<void()> caughtUp, std::string &message);
// Whether a resumed run is still replaying its journal.
bool catchingUp();

// Loads a recording made by program for replay. False with a message when
// it cannot be read, is no recording, or is of another format or program.
bool startReplay(const std::string &path, const std::string &program, const ReplayOptions &options,
                 std::string &message);
// The same from bytes in memory.
bool startReplayFromText(std::string text, const std::string &program, const ReplayOptions &options,
                         std::string &message);
// The longest recording a replay reads.
long long recordingLimitBytes();

// The program ended with exitStatus. Recording: writes the end and closes
// the file. Replay: checks that the recording ends there too; throws
// ReplayStop when it does not.
void finish(int exitStatus);
// Runs a program body while recording and writes the end of the run
// however it ends (ProgramEnded and ConsoleError go on to the caller as
// ProgramEnded, the way main() expects them).
void recordRun(const std::function<void()> &body);
struct ReplayOutcome {
  bool inStep = false;  // ran to the recording's end in step with it
  int exitStatus = 0;   // for the replaying program
  std::string message;
};
// Runs a program body on the replay to its end.
ReplayOutcome replayRun(const std::function<void()> &body);
// Closes whatever is open without writing an end (a recording then ends cut
// off, as after a kill) and removes a replay's scratch copy.
void stop();

bool recording();
bool replaying();
// Why the last recording is incomplete (it could not be written, or grew
// too long), or "" when it is whole.
const std::string &recordingProblem();

// Called with every input a replay serves, before the program sees it
// (for a program to watch its own state, e.g. the score; keyRead tells a
// key from the other inputs).
void setObserver(std::function<void(bool keyRead)> observer);
// The names of the files the replayed run read, in order.
const std::vector<std::string> &filesRead();
long long inputsServed();
// How the replay ended its last program hand-over, or "".
const std::string &handedOverTo();
// Seconds of the recorded run replayed so far.
double replayedSeconds();

// Checksum of the screen as the program has drawn it.
unsigned screenChecksum();

// Ends the program with a message printed once the screen is restored.
[[noreturn]] void endWithMessage(int exitStatus, const std::string &message);

}  // namespace console::journal
