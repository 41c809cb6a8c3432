// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace rastelo {

class Dialogs;

// The program that Run starts on the file, and its arguments as typed.
struct RunChoice {
    std::string Program;
    std::string Arguments; // split as a shell would split words, %f for the file
    // F9 ends the program its last F9 started before starting it again.
    bool OneAtATime = true;
};

// The program Run started last: its process and when the system started
// it, so that a process of the same number started since by someone else
// is never taken for it.
struct StartedRun {
    int64_t Pid = 0;
    uint64_t StartTime = 0;
};
// Whether that process is still the one Run started.
bool StillRunning(const StartedRun& run);
// Asks it to end (SIGTERM), or with `kill` ends it (SIGKILL), and returns
// at once, without waiting for it to go; a process that is no longer the one
// Run started is left alone.
void EndRun(const StartedRun& run, bool kill = false);
// When the system started a running process, or 0 where it cannot tell or
// the process has ended.
uint64_t ProcessStartTime(int64_t pid);

// The choice remembered between runs (QSettings), if any.
std::optional<RunChoice> StoredRunChoice();
void StoreRunChoice(const RunChoice& choice);

// The "Run with..." box: the program and its arguments, `stella` and `%f`
// shown as examples only. The choice, or nothing when cancelled.
std::optional<RunChoice> AskRunChoice(Dialogs& dialogs, QWidget* owner, const std::optional<RunChoice>& current);

// Starts the program on `file` with an argument list, never through a shell,
// and returns at once; the program outlives the window and its output goes
// nowhere. Returns why it could not be started, or nothing.
// With `started`, records the one started now.
std::optional<std::string> StartRun(const RunChoice& choice, const std::string& file, StartedRun* started = nullptr);

class RunTurn;

// F9: asks for the program where none is chosen yet (and runs once the box
// is confirmed), saves unsaved edits through `save` (which throws when the
// save fails or is cancelled: then nothing runs), then starts the program,
// with `turn` once the one the last F9 started has been ended (with
// OneAtATime). Why it could not be started is shown in a box.
void RunOnFile(Dialogs& dialogs, QWidget* owner, const std::string& file, bool modified,
               const std::function<void()>& save, RunTurn* turn = nullptr);
// Shift+F9: chooses the program and remembers it.
void ChooseRunProgram(Dialogs& dialogs, QWidget* owner);

} // namespace rastelo
