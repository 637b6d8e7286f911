// Seams that production modules keep for tests alone: each is defined beside the state it
// changes and declared only here, in the test kit, so that no production file reaches it.
#pragma once
#include <cstdint>

// EngPicture (eng_render): the next `allowed` stages added to picture sets succeed and the
// ones after fail as out of memory; -1 lifts the limit.
void EngPictureLimitStagesForTests(int allowed);

// EngFile (eng): `hook` is told each step of a whole-file save before it is taken ("sync"
// with the temporary file, "rename" with the file it replaces, "sync folder" with that
// file's folder); a false answer makes the step fail as the system would. NULL for none.
void EngFileSetReplaceStepHookForTests(bool (*hook)(const char *step, const char *path));

// Resolution (eng_program): `hook` runs after the new settings file is written and before
// it replaces the old one (a crash there must leave the old file); NULL for none.
// ResolutionShutdown forgets it.
void ResolutionSetBeforeReplaceHookForTests(void (*hook)());

// EngProgram (eng_program): the constant-rate loop reads its clock through `readTime` (which
// must also publish the time in EngFrameTiming.currentTime) and sleeps, or waits for a
// window message, through `sleepMilliseconds`; NULL entries restore the real clock, sleep
// and wait.
void EngProgramSetLoopClockForTests(double (*readTime)(), void (*sleepMilliseconds)(uint32_t milliseconds));

// EngMain (eng): EngMainGetTime reads `readRaw` in place of the monotonic clock (seconds);
// NULL restores it. Either call starts the frame clock afresh.
void EngMainSetRawClockForTests(double (*readRaw)());

// EngInternetThread (online): readers and their workers time their reads by `readClock`
// (seconds; called on any thread) in place of the engine clock; NULL restores it. Set it
// while no reader runs.
void EngInternetThreadSetClockForTests(double (*readClock)());
